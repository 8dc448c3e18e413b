/*
 * Keeps the company table in one array private to this file, which Set overwrites from row 1 up
 * and the lookups copy from, so rows not yet filled read as empty strings.
 */
#include "quickgame/companyList.h"

namespace {

// Built on first use, so static initialisers in other files can call in any order.
std::array<CompanyTable::Row, CompanyTable::kRows>& Rows() {
  static std::array<CompanyTable::Row, CompanyTable::kRows> rows = [] {
    std::array<CompanyTable::Row, CompanyTable::kRows> r{};
    r[0] = {"公司名称", "公司邮箱"};
    return r;
  }();
  return rows;
}

}  // namespace

void CompanyTable::Set(const std::array<Row, kRows>& rows) {
  for (int i = 1; i < kRows; ++i) Rows()[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)];
}

std::string CompanyTable::DisplayText(companyList row) {
  const auto i = static_cast<int32_t>(row);
  return i >= 0 && i < kRows ? Rows()[static_cast<size_t>(i)].name : std::string();
}

std::array<std::string, CompanyTable::kRows> CompanyTable::Mailboxes() {
  std::array<std::string, kRows> out;
  for (int i = 0; i < kRows; ++i)
    out[static_cast<size_t>(i)] = Rows()[static_cast<size_t>(i)].mailbox;
  return out;
}
