/*
 * Defines the Customer table's alias mask and the eleven element-to-field pairs that WriterPlaces
 * hands to the document's row writer.
 */
#include "database/Customer.h"

std::uint16_t UCustomer::s_aliasMask = 0;

namespace {

// The writer stamps Created and DateMod itself.
constexpr ElementField kCustomerPlaces[] = {
    {rec::CusName, "Name"},         {rec::CusAddress0, "Address0"}, {rec::CusAddress1, "Address1"},
    {rec::CusAddress2, "Address2"}, {rec::CusAddress3, "Address3"}, {rec::CusAddress4, "Address4"},
    {rec::CusAddress5, "Address5"}, {rec::CusPhone, "Phone"},       {rec::CusFax, "Fax"},
    {rec::CusContact, "Contact"},   {rec::CusEmail, "Email"},
};

}  // namespace

std::span<const ElementField> UCustomer::WriterPlaces()
{
    // The array has static storage, so the span stays valid for the whole run.
    return kCustomerPlaces;
}
