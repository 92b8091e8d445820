// SPDX-License-Identifier: MIT
#include "export/SendingLocation.h"

#include "util/Trim.h"

#include <QHash>

namespace {

// The first two characters of each province name and its full name. Shanxi and Taiwan carry
// their "省": a location "山西省太原市" must give 山西省 and 太原市, not a city beginning with 省.
struct Province
{
    // key holds the first two characters of the name, fullName the whole name.
    const char16_t *key;
    const char16_t *fullName;
};
const Province kProvinces[] = {
    {u"北京", u"北京市"},           {u"天津", u"天津市"},         {u"河北", u"河北省"},
    {u"山西", u"山西省"},           {u"内蒙", u"内蒙古自治区"},   {u"辽宁", u"辽宁省"},
    {u"吉林", u"吉林省"},           {u"黑龙", u"黑龙江省"},       {u"上海", u"上海市"},
    {u"江苏", u"江苏省"},           {u"浙江", u"浙江省"},         {u"安徽", u"安徽省"},
    {u"福建", u"福建省"},           {u"江西", u"江西省"},         {u"山东", u"山东省"},
    {u"河南", u"河南省"},           {u"湖北", u"湖北省"},         {u"湖南", u"湖南省"},
    {u"广东", u"广东省"},           {u"广西", u"广西壮族自治区"}, {u"海南", u"海南省"},
    {u"重庆", u"重庆市"},           {u"四川", u"四川省"},         {u"贵州", u"贵州省"},
    {u"云南", u"云南省"},           {u"西藏", u"西藏自治区"},     {u"陕西", u"陕西省"},
    {u"甘肃", u"甘肃省"},           {u"青海", u"青海省"},         {u"宁夏", u"宁夏回族自治区"},
    {u"新疆", u"新疆维吾尔自治区"}, {u"台湾", u"台湾省"},         {u"香港", u"香港特别行政区"},
    {u"澳门", u"澳门特别行政区"},   {u"海外", u"海外"},
};
static_assert(std::size(kProvinces) == 35);

const QHash<QString, QString> &provinceNames()
{
    // Built once, on the first call, from the table above.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> hash;
        for (const Province &province : kProvinces)
            hash.insert(QString::fromUtf16(province.key), QString::fromUtf16(province.fullName));
        return hash;
    }();
    return names;
}

} // namespace

SendingLocation splitLocation(const QString &location)
{
    const QString text = trimText(location);
    // Short texts are both parts. For example, "浙江" gives province and city "浙江", and an empty
    // location gives two empty texts.
    if (text.size() <= 2)
        return {text, text};
    const auto entry = provinceNames().constFind(text.left(2));
    // An unknown two-character start yields empty province and city.
    if (entry == provinceNames().cend())
        return {};
    const QString &fullName = entry.value();
    qsizetype length = 2;
    // Extends the province while the text agrees with the full name. "浙江省杭州市" grows from 2 to 3
    // and gives {浙江省, 杭州市}. In "浙江杭州", 杭 differs from 省, giving {浙江, 杭州}.
    while (length < text.size() && length < fullName.size() && text[length] == fullName[length])
        ++length;
    return {text.left(length), text.mid(length)};
}
