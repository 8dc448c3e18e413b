#pragma once
// The enumerations of the quick-game diagnostic log. In the log each value is written as its
// name, which is the enumerator's own (Chinese) name.
#include <cstdint>
#include <string_view>

#define RPK_AD_TYPES(X) X(登录) X(横幅广告) X(原生广告) X(激励广告)
#define RPK_AD_EVENTS(X) X(创建) X(加载) X(展示) X(跳转)
#define RPK_AD_STATUSES(X) X(触发) X(成功) X(失败) X(完成)
#define RPK_ENUMERATOR(name) name,

enum class RPK_AdType : int32_t { RPK_AD_TYPES(RPK_ENUMERATOR) };
enum class RPK_AdEvent : int32_t { RPK_AD_EVENTS(RPK_ENUMERATOR) };
enum class RPK_AdStatus : int32_t { RPK_AD_STATUSES(RPK_ENUMERATOR) };

#undef RPK_ENUMERATOR

// The value's name as the log writes it; "" for a value outside the enumeration.
std::string_view NameOf(RPK_AdType value);
std::string_view NameOf(RPK_AdEvent value);
std::string_view NameOf(RPK_AdStatus value);
