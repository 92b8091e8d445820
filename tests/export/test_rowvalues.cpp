// SPDX-License-Identifier: MIT
#include "export/PropertyCode.h"
#include "export/SendingLocation.h"

#include <QTest>

namespace {

// A property answer of one category in the endpoint's shape: each property object with "name"
// and then "pid", each value object with "name" and then "vid" or "parent_vid", "/" as "\/".
QString propertyAnswer()
{
    // The answer packs one edge case into each property. 深红色系 holds 红色 and 红色系 inside a longer
    // name. 白色 has another member after its vid. XL has only parent_vid. XXL has an empty vid
    // before parent_vid. 风格 puts pid after its values array. 材质 has a 500-character note between
    // its name and its pid. Names and values containing "/" are written with the "\/" escape.
    return QStringLiteral(
               "{\"props\":["
               "{\"name\":\"颜色分类\",\"pid\":20,\"values\":["
               "{\"name\":\"红色\",\"vid\":30},{\"name\":\"蓝色\",\"vid\":31},"
               "{\"name\":\"深红色系\",\"vid\":32},{\"name\":\"白色\",\"vid\":33,\"alias\":\"w\"}]}"
               ","
               "{\"name\":\"适用对象\\/人群\",\"pid\":21,\"values\":[{\"name\":\"青年\\/"
               "学生\",\"vid\":40}]},"
               "{\"name\":\"尺码\",\"pid\":22,\"values\":["
               "{\"name\":\"XL\",\"parent_vid\":50},{\"name\":\"XXL\",\"vid\": "
               ",\"parent_vid\":51}]},"
               "{\"name\":\"风格\",\"values\":[{\"name\":\"简约\",\"vid\":60}],\"pid\":24},"
               "{\"name\":\"材质\",\"note\":\"%1\",\"pid\":23,\"values\":[{\"name\":\"棉\",\"vid\":"
               "70}]}"
               "]}")
        .arg(QString(500, u'x'));
}

} // namespace

class TestRowValues : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each test function once per row that the _data function of the same name adds,
    // and QFETCH reads that row's columns by name.
    void splitLocation_data();
    void splitLocation();
    void propertyCode_data();
    void propertyCode();
    void categoryPropertyPairs_data();
    void categoryPropertyPairs();
};

void TestRowValues::splitLocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    // The province is the leading part and the city is whatever follows it.
    QTest::newRow("short names") << "浙江杭州"
                                 << "浙江"
                                 << "杭州";
    QTest::newRow("full names") << "浙江省杭州市"
                                << "浙江省"
                                << "杭州市";
    // A municipality written with 市 keeps the whole text as province and leaves the city empty.
    // Compare the bare 上海 row below, which fills both fields with the same text.
    QTest::newRow("municipality alone") << "北京市"
                                        << "北京市"
                                        << "";
    // 黑龙江 has three characters; taking only two would cut the province in the middle.
    QTest::newRow("three-character province") << "黑龙江哈尔滨"
                                              << "黑龙江"
                                              << "哈尔滨";
    // 山西 appears both with and without 省, and the city follows the province in either form.
    QTest::newRow("shanxi short") << "山西太原"
                                  << "山西"
                                  << "太原";
    QTest::newRow("shanxi with 省") << "山西省太原市"
                                    << "山西省"
                                    << "太原市";
    QTest::newRow("taiwan with 省") << "台湾省台北市"
                                    << "台湾省"
                                    << "台北市";
    // The suffix 自治区 stays with the province, so the city starts after it.
    QTest::newRow("autonomous region") << "内蒙古自治区呼和浩特"
                                       << "内蒙古自治区"
                                       << "呼和浩特";
    QTest::newRow("region short, city differs") << "广西南宁"
                                                << "广西"
                                                << "南宁";
    QTest::newRow("two characters") << "上海"
                                    << "上海"
                                    << "上海";
    // A text whose start the rows treat as no province, here 广州市, gives two empty fields rather
    // than a guessed split.
    QTest::newRow("no province") << "广州市"
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Blanks and line ends around the text are removed before the split, and none of them reach
    // either field.
    QTest::newRow("trimmed first") << " \t浙江省杭州市\r\n"
                                   << "浙江省"
                                   << "杭州市";
    // Only the outer blanks are trimmed, so the blank between the two parts stays at the front of
    // the city.
    QTest::newRow("blank inside stays with the city") << "浙江 杭州"
                                                      << "浙江"
                                                      << " 杭州";
}

void TestRowValues::splitLocation()
{
    QFETCH(QString, location);
    QFETCH(QString, province);
    QFETCH(QString, city);
    // The braced SendingLocation sits in its own parentheses because QCOMPARE is a macro, and the
    // comma inside the braces would otherwise split its arguments.
    QCOMPARE(::splitLocation(location), (SendingLocation{province, city}));
}

void TestRowValues::propertyCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    // A code is "pid:vid;", with a trailing semicolon: 颜色分类 has pid 20 and 红色 has vid 30.
    QTest::newRow("found") << "颜色分类"
                           << "红色"
                           << "20:30;";
    // Slashes written plainly in the name and value still match the "\/" escapes in the answer.
    QTest::newRow("solidus escaped in the answer") << "适用对象/人群"
                                                   << "青年/学生"
                                                   << "21:40;";
    // 红色系 occurs only inside 深红色系, so that value's vid, 32, is taken.
    QTest::newRow("value inside a longer name") << "颜色分类"
                                                << "红色系"
                                                << "20:32;";
    QTest::newRow("parent_vid when vid missing") << "尺码"
                                                 << "XL"
                                                 << "22:50;";
    // An empty vid is passed over, and parent_vid 51 is used instead.
    QTest::newRow("parent_vid when vid empty") << "尺码"
                                               << "XXL"
                                               << "22:51;";
    // The vid of 白色 is read up to the comma before "alias", giving 33 rather than a longer text.
    QTest::newRow("vid ends at the next member") << "颜色分类"
                                                 << "白色"
                                                 << "20:33;";
    // With pid after the values array, no code is expected.
    QTest::newRow("pid after the object's end") << "风格"
                                                << "简约"
                                                << "";
    // When the pid stands past the 500-character note, no code is expected.
    QTest::newRow("pid beyond 500 characters") << "材质"
                                               << "棉"
                                               << "";
    // With an empty name, 蓝色 is looked up in the first property, pid 20.
    QTest::newRow("empty name takes the first property") << ""
                                                         << "蓝色"
                                                         << "20:31;";
    QTest::newRow("unknown property") << "品牌"
                                      << "红色"
                                      << "";
    QTest::newRow("unknown value") << "颜色分类"
                                   << "紫色"
                                   << "";
    // An empty value gives no code, even though every value name contains the empty text.
    QTest::newRow("empty value") << "颜色分类"
                                 << ""
                                 << "";
}

void TestRowValues::propertyCode()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, code);
    QCOMPARE(::propertyCode(propertyAnswer(), name, value), code);
}

void TestRowValues::categoryPropertyPairs_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("propertyList");
    QTest::addColumn<QString>("pairs");
    const QString answer = propertyAnswer();
    // Pairs are joined by ";" with no trailing semicolon, unlike the single code from
    // propertyCode.
    QTest::newRow("one value") << answer << "颜色分类:红色"
                               << "20:30";
    // A quoted entry can hold blanks, and each blank-separated value becomes its own pair under
    // the same pid.
    QTest::newRow("values split at blanks") << answer << "\"颜色分类:红色 蓝色\""
                                            << "20:30;20:31";
    // The empty piece between the two blanks adds no pair.
    QTest::newRow("empty piece between two blanks") << answer << "\"颜色分类:红色  蓝色\""
                                                    << "20:30;20:31";
    // Entries are split at commas outside quotes, and each value is trimmed. 品牌 is not in the
    // answer, so its entry is dropped.
    QTest::newRow("several entries, value trimmed")
        << answer << "\"颜色分类: 红色 \",适用对象/人群:青年/学生,品牌:无"
        << "20:30;21:40";
    QTest::newRow("nothing known") << answer << "品牌:无"
                                   << "";
    QTest::newRow("empty list") << answer << ""
                                << "";
    // An answer that is not the property JSON, such as the text of a failed fetch, yields no
    // pairs.
    QTest::newRow("failed fetch") << "error"
                                  << "颜色分类:红色"
                                  << "";
    QTest::newRow("empty answer") << ""
                                  << "颜色分类:红色"
                                  << "";
}

void TestRowValues::categoryPropertyPairs()
{
    QFETCH(QString, answer);
    QFETCH(QString, propertyList);
    QFETCH(QString, pairs);
    QCOMPARE(::categoryPropertyPairs(answer, propertyList), pairs);
}

QTEST_GUILESS_MAIN(TestRowValues)
#include "test_rowvalues.moc"
