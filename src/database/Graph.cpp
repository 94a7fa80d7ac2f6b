/*
 * Defines the alias-slot mask that every UGraph shares, starting empty.
 */
#include "database/Graph.h"

std::uint16_t UGraph::s_aliasMask = 0;
