// SPDX-License-Identifier: MIT
#include "export/DataPackage.h"

#include "storage/FileIO.h"
#include "util/Platform.h"

#include <QStringEncoder>
#include <QSysInfo>

#include <algorithm>

namespace {

// One header column: the key goes into the first header line, the caption into the second. Both
// lines walk kColumns in the same order, so key and caption stay paired by position.
struct Column
{
    // Read with fromLatin1, so keys are expected to hold only Latin-1 characters.
    const char *key;
    const char16_t *caption;
};

// Spelt exactly as the upload tool expects, "is_lighting_consigment", "foodparame" and the
// blank in "sku 条形码" included.
const Column kColumns[] = {
    {"title", u"宝贝名称"},
    {"cid", u"宝贝类目"},
    {"seller_cids", u"店铺类目"},
    {"stuff_status", u"新旧程度"},
    {"location_state", u"省"},
    {"location_city", u"城市"},
    {"item_type", u"出售方式"},
    {"price", u"宝贝价格"},
    {"auction_increment", u"加价幅度"},
    {"num", u"宝贝数量"},
    {"valid_thru", u"有效期"},
    {"freight_payer", u"运费承担"},
    {"post_fee", u"平邮"},
    {"ems_fee", u"EMS"},
    {"express_fee", u"快递"},
    {"has_invoice", u"发票"},
    {"has_warranty", u"保修"},
    {"approve_status", u"放入仓库"},
    {"has_showcase", u"橱窗推荐"},
    {"list_time", u"开始时间"},
    {"description", u"宝贝描述"},
    {"cateProps", u"宝贝属性"},
    {"postage_id", u"邮费模版ID"},
    {"has_discount", u"会员打折"},
    {"modified", u"修改时间"},
    {"upload_fail_msg", u"上传状态"},
    {"picture_status", u"图片状态"},
    {"auction_point", u"返点比例"},
    {"picture", u"新图片"},
    {"video", u"视频"},
    {"skuProps", u"销售属性组合"},
    {"inputPids", u"用户输入ID串"},
    {"inputValues", u"用户输入名-值对"},
    {"outer_id", u"商家编码"},
    {"propAlias", u"销售属性别名"},
    {"auto_fill", u"代充类型"},
    {"num_id", u"数字ID"},
    {"local_cid", u"本地ID"},
    {"navigation_type", u"宝贝分类"},
    {"user_name", u"用户名称"},
    {"syncStatus", u"宝贝状态"},
    {"is_lighting_consigment", u"闪电发货"},
    {"is_xinpin", u"新品"},
    {"foodparame", u"食品专项"},
    {"features", u"尺码库"},
    {"buyareatype", u"采购地"},
    {"global_stock_type", u"库存类型"},
    {"global_stock_country", u"国家地区"},
    {"sub_stock_type", u"库存计数"},
    {"item_size", u"物流体积"},
    {"item_weight", u"物流重量"},
    {"sell_promise", u"退换货承诺"},
    {"custom_design_flag", u"定制工具"},
    {"wireless_desc", u"无线详情"},
    {"barcode", u"商品条形码"},
    {"sku_barcode", u"sku 条形码"},
    {"newprepay", u"7天退货"},
    {"subtitle", u"宝贝卖点"},
    {"cpv_memo", u"属性值备注"},
    {"input_custom_cpv", u"自定义属性值"},
};
// Ties the table to the 60 columns the header promises: adding or dropping an entry fails the
// build instead of writing a header of another width.
static_assert(std::size(kColumns) == 60);

} // namespace

const QStringList &datapackage::columnKeys()
{
    // Built on the first call only (a function-local static, initialised once even across threads)
    // and returned by reference, so every caller shares one list.
    static const QStringList keys = [] {
        QStringList list;
        for (const Column &column : kColumns)
            list.append(QString::fromLatin1(column.key));
        return list;
    }();
    return keys;
}

const QStringList &datapackage::columnCaptions()
{
    static const QStringList captions = [] {
        QStringList list;
        for (const Column &column : kColumns)
            list.append(QString::fromUtf16(column.caption));
        return list;
    }();
    return captions;
}

PackagePaths packagePaths(const QString &folder, const QDateTime &localTime)
{
    // yyyyMMddHHmmsszzz gives 17 digits from year to milliseconds, so two exports started within
    // the same second still get different names.
    const QString name =
        QStringLiteral("QRD_") + localTime.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const QString base = platform::joinPath(folder, name);
    // The picture folder is the same path as the file, without ".csv".
    return {base + QStringLiteral(".csv"), base};
}

DataPackageWriter::DataPackageWriter(const QString &rowTemplate) : m_template(rowTemplate)
{
    m_text += QChar(0xFEFF); // written as FF FE in UTF-16 little endian
    m_text += QStringLiteral("version 1.00\n");
    m_text += datapackage::columnKeys().join(u'\t');
    m_text += u'\n';
    m_text += datapackage::columnCaptions().join(u'\t');
    m_text += u'\n';
}

void DataPackageWriter::appendRow(const PackageRow &row)
{
    // Room for the longest line the row can give (every value's quotes doubled), grown by
    // doubling: left to itself the text would be copied again for almost every row of a package
    // with large descriptions.
    const qsizetype longest = m_template.longestLine(row);
    // Example: capacity 1000, size 900, longest 300. Only 100 units are free, fewer than 300, so
    // the reserve is max(2000, 1200) = 2000; later rows then append without reallocating until the
    // free room runs short again.
    if (m_text.capacity() - m_text.size() < longest)
        m_text.reserve(std::max(m_text.capacity() * 2, m_text.size() + longest));
    m_template.appendLine(row, m_text);
    m_text += u'\n';
    ++m_rowCount;
}

QByteArray DataPackageWriter::bytes() const
{
    // Only the big-endian path of write() needs this. The leading U+FEFF in m_text is encoded like
    // any other character and so becomes FF FE.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(m_text);
}

StateResult DataPackageWriter::write(const QString &path) const
{
    // On a little-endian host the QString's UTF-16 storage already has the file's byte layout, so
    // it is written as it lies. size() counts char16_t units, hence the multiplication by 2 bytes.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        return writeFileAtomically(path,
                                   QByteArrayView(reinterpret_cast<const char *>(m_text.utf16()),
                                                  m_text.size() * qsizetype(sizeof(char16_t))));
    }
    // Big-endian hosts go through bytes(), which encodes to little endian.
    return writeFileAtomically(path, bytes());
}
