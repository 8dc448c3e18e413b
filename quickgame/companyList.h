#pragma once
// The publishing company of a quick-game build, by row of the build's company table: row 0 is
// the placeholder "公司名称" (no company chosen), rows 1 to 15 the publishers the build's content
// lists, each with its display name and mailbox.
#include <array>
#include <cstdint>
#include <string>

enum class companyList : int32_t { 公司名称 = 0 };

class CompanyTable {
 public:
  static constexpr int kRows = 16;
  struct Row {
    std::string name;
    std::string mailbox;
  };
  // Rows 1 to 15 from the build's content; row 0 stays the placeholder pair.
  static void Set(const std::array<Row, kRows>& rows);
  // The display text of a row ("" outside 0..15).
  static std::string DisplayText(companyList row);
  // The mailbox list a manager starts with: row 0 "公司邮箱", then the table's mailboxes.
  static std::array<std::string, kRows> Mailboxes();
};
