/*
 * Lets code written once for a decision maker reach the numbered columns of any of the three, by
 * way of member pointers.
 */
#pragma once

#include "sales/db/CustomerProfileRecord.h"

#include <array>

// The three columns of one decision-maker item (name 1, name 2, name 3), addressed by the
// decision maker's number 1 to 3.
template <typename T>
using DecisionMakerColumns = std::array<T CustomerProfileRecord::*, 3>;

// All three columns must share the type of the first, or the initialisation does not compile.
#define SALES_DM_COLUMNS(stem)                                                                                 \
    DecisionMakerColumns<decltype(CustomerProfileRecord::stem##1)>{                                            \
        &CustomerProfileRecord::stem##1, &CustomerProfileRecord::stem##2, &CustomerProfileRecord::stem##3}

// The number must be 1 to 3; it is not checked, and 0 would wrap to a huge index.
template <typename T>
T& DecisionMakerField(CustomerProfileRecord& row, const DecisionMakerColumns<T>& columns, int nDecisionMaker)
{
    return row.*columns[static_cast<size_t>(nDecisionMaker - 1)];
}

template <typename T>
const T& DecisionMakerField(const CustomerProfileRecord& row, const DecisionMakerColumns<T>& columns,
                            int nDecisionMaker)
{
    return row.*columns[static_cast<size_t>(nDecisionMaker - 1)];
}
