#include "database/Customer.h"

std::uint16_t UCustomer::s_aliasMask = 0;
