/*
 * Defines the alias mask shared by all UCableLimit objects, initially zero.
 */
#include "database/CableLimit.h"

std::uint16_t UCableLimit::s_aliasMask = 0;
