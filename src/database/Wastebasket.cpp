/*
 * Copies the wastebasket settings into the policy and caps the age at thirty.
 */
#include "database/Wastebasket.h"

#include <algorithm>

void CWastebasket::SetOptions(bool confirm, bool deleteDirectly, int age)
{
    m_bConfirm = confirm;
    m_bDeleteDirectly = deleteDirectly;
    m_nAge = std::min(age, 30);
}
