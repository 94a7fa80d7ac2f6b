/*
 * Defines the alias mask shared by all UCableGraph objects, initially zero.
 */
#include "database/CableGraph.h"

std::uint16_t UCableGraph::s_aliasMask = 0;
