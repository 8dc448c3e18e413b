#pragma once
#include <array>

#include "quickgame/companyList.h"

namespace content {
// The publishers a quick-game build may name in its privacy policy (fictional firms), with
// their customer-service mailboxes; row 0 is the placeholder.
const std::array<CompanyTable::Row, CompanyTable::kRows>& Publishers();
// The row the shipped build names.
constexpr companyList kPublisher = companyList{3};
}  // namespace content
