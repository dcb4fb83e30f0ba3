/*
 * Maps the country and province indexes of a user record to fixed names through two tables sized
 * by the header's counts. An index at or beyond a count gives an empty text, and each table's last
 * slot is an empty text as well.
 */
#include "common/UserPlaceNames.h"

namespace {

const char16_t* const kCountries[kCountryCount] = {
    u"中国",       u"中华台北", u"日本",       u"俄罗斯",       u"爱沙尼亚", u"芬兰",   u"韩国",     u"瑞典",
    u"加拿大",     u"捷克",     u"波兰",       u"乌兹别克斯坦", u"乌克兰",   u"美国",   u"阿根廷",   u"巴西",
    u"智利",       u"哥伦比亚", u"哥斯达黎加", u"古巴",         u"厄瓜多尔", u"墨西哥", u"乌拉圭",   u"巴拉圭",
    u"玻利维亚",   u"秘鲁",     u"委内瑞拉",   u"牙买加",       u"澳大利亚", u"新西兰", u"英国",     u"法国",
    u"德国",       u"意大利",   u"西班牙",     u"葡萄牙",       u"荷兰",     u"比利时", u"希腊",     u"挪威",
    u"丹麦",       u"瑞士",     u"土耳其",     u"保加利亚",     u"匈牙利",   u"爱尔兰", u"克罗地亚", u"罗马尼亚",
    u"泰国",       u"越南",     u"马来西亚",   u"新加坡",       u"印度",     u"朝鲜",   u"巴基斯坦", u"蒙古",
    u"印度尼西亚", u"伊朗",     u"沙特阿拉伯", u"伊拉克",       u"卡塔尔",   u"阿联酋", u"科威特",   u"阿曼",
    u"巴林",       u"约旦",     u"黎巴嫩",     u"也门",         u"以色列",   u"南非",   u"埃及",     u"喀麦隆",
    u"尼日利亚",   u"加纳",     u"摩洛哥",     u"其他",         u""};

// Slot 0 holds two spaces rather than an empty text, so index 0 shows blank space.
const char16_t* const kProvinces[kProvinceCount] = {
    u"  ",   u"安徽", u"北京", u"重庆", u"福建", u"甘肃", u"广东", u"广西",   u"贵州", u"海南", u"河北", u"黑龙江",
    u"河南", u"湖北", u"湖南", u"江苏", u"江西", u"吉林", u"辽宁", u"内蒙古", u"宁夏", u"青海", u"山东", u"上海",
    u"山西", u"陕西", u"四川", u"天津", u"新疆", u"西藏", u"云南", u"浙江",   u"香港", u"澳门", u""};

} // namespace

const char16_t* countryName(unsigned index)
{
    // The parameter is unsigned, so a negative int passed in becomes a large value and gets the
    // empty text.
    return index < kCountryCount ? kCountries[index] : u"";
}

const char16_t* provinceName(unsigned index)
{
    return index < kProvinceCount ? kProvinces[index] : u"";
}
