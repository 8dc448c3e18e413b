/*
 * Builds the registry with one list per role and converts it to and from JSON. FromJson checks the
 * shape while filling a local object, so a failure leaves no half-read registry behind. Load is
 * the forgiving way in: it turns an absent text or an exception from FromJson into a log line and
 * fresh lists.
 */
#include "host/registry/ADList.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

ADList::ADList() {
  for (int i = 0; i < kADTypeCount; ++i)
    按钮列表[static_cast<size_t>(i)] = BtnList(static_cast<ADType>(i));
}

std::string ADList::ToJson() const {
  // The ordered variant writes keys in the order they are added here, so the text form stays
  // stable between runs.
  nlohmann::ordered_json j;
  j["关闭Log"] = 关闭Log;
  j["打印按钮名字"] = 打印按钮名字;
  j["接口Log"] = 接口Log;
  j["按钮列表"] = nlohmann::ordered_json::array();
  for (const BtnList& l : 按钮列表) {
    j["按钮列表"].push_back(
        {{"name", l.name}, {"m_adType", static_cast<int>(l.m_adType)}, {"按钮列表", l.按钮列表}});
  }
  // Throws if a name is not valid UTF-8.
  return j.dump(2);
}

ADList ADList::FromJson(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text);  // throws on bad JSON
  if (!j.is_object()) throw std::runtime_error("not an object");
  ADList out;
  // A missing switch keeps its default, but one of the wrong type is an error. The contains test
  // must come first, because operator[] on a mutable object would insert a null for a missing key.
  auto flag = [&](const char* key, bool& field) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean())
      throw std::runtime_error(std::string("\"") + key + "\" is not true/false");
    field = j[key].get<bool>();
  };
  flag("关闭Log", out.关闭Log);
  flag("打印按钮名字", out.打印按钮名字);
  flag("接口Log", out.接口Log);
  // Unlike the switches the lists are required: at() throws when the key is absent.
  const auto& lists = j.at("按钮列表");
  if (!lists.is_array() || lists.size() != static_cast<size_t>(kADTypeCount))
    throw std::runtime_error("\"按钮列表\" must hold one list per button role (9)");
  for (size_t i = 0; i < lists.size(); ++i) {
    const auto& l = lists[i];
    if (!l.is_object() || !l.at("m_adType").is_number_integer() || !l.at("name").is_string() ||
        !l.at("按钮列表").is_array())
      throw std::runtime_error("list " + std::to_string(i) + " is not a button list");
    // list() picks a list by its role's value, so position and role must agree: the list at index
    // 3 must carry m_adType 3.
    if (l["m_adType"].get<int>() != static_cast<int>(i))
      throw std::runtime_error("list " + std::to_string(i) + " has the role of another index");
    BtnList& b = out.按钮列表[i];
    b.name = l["name"].get<std::string>();
    for (const auto& n : l["按钮列表"]) {
      if (!n.is_string())
        throw std::runtime_error("list " + std::to_string(i) + " holds a non-text name");
      b.按钮列表.push_back(n.get<std::string>());
    }
  }
  return out;
}

ADList ADList::Load(std::string_view resourceName) {
  auto text = engine::Resources::TryLoadText(resourceName);
  if (!text) {
    engine::Log::Error("button registry \"" + std::string(resourceName) +
                       "\" is missing; using the fresh registry");
    return ADList();
  }
  try {
    return FromJson(*text);
  } catch (const std::exception& e) {
    engine::Log::Error("button registry \"" + std::string(resourceName) + "\" is damaged (" +
                       e.what() + "); using the fresh registry");
    return ADList();
  }
}
