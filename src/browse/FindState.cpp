/*
 * Hands out one function-local static find state, made on first call.
 */
#include "browse/FindState.h"

FindState& SharedFindState()
{
    static FindState state;
    return state;
}
