// SPDX-License-Identifier: MIT
#include "cli/CliArguments.h"

namespace {

struct CommandSyntax
{
    QString name;
    QStringList valueOptions;
    QStringList flagOptions;
    bool takesArguments;
    QString help;
};

const QStringList kGlobalValues = {QStringLiteral("home"), QStringLiteral("report")};
const QStringList kGlobalFlags = {QStringLiteral("quiet")};

const QList<CommandSyntax> &syntaxes()
{
    // Built once on first call and kept for the program's life, so the pointers syntaxOf hands out
    // stay valid; the order here is the order cliCommands returns.
    static const QList<CommandSyntax> list = {
        {QStringLiteral("add"),
         {QStringLiteral("source"), QStringLiteral("kind")},
         {},
         true,
         QStringLiteral(
             "用法：quorvel-cli add [--source taobao|1688|paipai] [--kind item|shop|category] "
             "连接…\n"
             "把宝贝连接加入连接列表（不重复），或采集店铺、店铺分类中的宝贝连接。\n"
             "  --source   数据来源，默认为上次保存的选择\n"
             "  --kind     连接类型：item 宝贝连接（默认）、shop 店铺连接、category 店铺分类\n")},
        {QStringLiteral("links"),
         {},
         {QStringLiteral("clear")},
         false,
         QStringLiteral("用法：quorvel-cli links [--clear]\n"
                        "列出连接列表，每行一个连接。\n"
                        "  --clear    清空连接列表\n")},
        {QStringLiteral("harvest"),
         {QStringLiteral("source")},
         {},
         false,
         QStringLiteral("用法：quorvel-cli harvest [--source taobao|1688|paipai]\n"
                        "采集连接列表中的宝贝到商品表格，并保存表格；失败的连接在最后列出。\n"
                        "  --source   数据来源，默认为上次保存的选择\n")},
        {QStringLiteral("list"),
         {QStringLiteral("format")},
         {},
         false,
         QStringLiteral(
             "用法：quorvel-cli list [--format tsv|json]\n"
             "输出商品表格。tsv（默认）：每行一个商品：序号、选中(1/"
             "0)、标题、类目、价格、运费、连接，"
             "以制表符分隔。\n"
             "json：数组，每个商品一个对象，键为 row、selected、title、category、price、delivery、"
             "description、localDescription、properties、link、watermark。\n")},
        {QStringLiteral("select"),
         {},
         {},
         true,
         QStringLiteral("用法：quorvel-cli select all|none|行号\n"
                        "设置选中标记：all 全选，none 全不选，或只选中所列的行，例如 1,3-7。\n")},
        {QStringLiteral("export"),
         {QStringLiteral("out"), QStringLiteral("source")},
         {QStringLiteral("no-pictures"), QStringLiteral("no-properties")},
         false,
         QStringLiteral("用法：quorvel-cli export --out 目录 [--no-pictures] [--no-properties]\n"
                        "把选中的商品导出为数据包（如同“导出CSV”），并输出数据包的路径。\n"
                        "  --out            数据包存放的目录（没有时建立）\n"
                        "  --no-pictures    不下载商品主图\n"
                        "  --no-properties  不下载商品属性\n"
                        "  --source         数据来源，默认为上次保存的选择\n")},
        {QStringLiteral("pictures"),
         {QStringLiteral("out"), QStringLiteral("source")},
         {QStringLiteral("title-with-price")},
         false,
         QStringLiteral("用法：quorvel-cli pictures --out 目录 [--title-with-price]\n"
                        "下载选中商品的图片（如同“下载图片”），每个商品一个文件夹，加上水印文字；"
                        "商品详情本地一栏改为指向下载的图片。\n"
                        "  --out               图片存放的目录（没有时建立）\n"
                        "  --title-with-price  文件名合并标题和价格\n"
                        "  --source            数据来源，默认为上次保存的选择\n")},
    };
    return list;
}

// Exact, case-sensitive match on the command name; nullptr for any other word, including an empty
// one, which is how cliHelp falls back to the program help.
const CommandSyntax *syntaxOf(const QString &command)
{
    for (const CommandSyntax &syntax : syntaxes()) {
        if (syntax.name == command)
            return &syntax;
    }
    return nullptr;
}

const QString kCommonOptions =
    QStringLiteral("通用选项：\n"
                   "  --home 目录     工作目录（setting.ini、grid.db、listnew 所在），默认为 "
                   "QUORVEL_HOME 或程序所在目录\n"
                   "  --quiet         不显示进度\n"
                   "  --report 文件   把失败列表写成 JSON 文件\n"
                   "  --help          显示帮助\n");

} // namespace

const QStringList &cliCommands()
{
    // Filled once from syntaxes(), so it keeps their order.
    static const QStringList names = [] {
        QStringList list;
        for (const CommandSyntax &syntax : syntaxes())
            list.append(syntax.name);
        return list;
    }();
    return names;
}

CliArguments parseCliArguments(const QStringList &args)
{
    CliArguments parsed;
    const CommandSyntax *syntax = nullptr;
    // The loop stops at the first error, so only one reason reaches the user. A command's own
    // options are known only after its word has been read: "export --out x" parses, but "--out x
    // export" fails with an unknown option because syntax is still null at that point.
    for (qsizetype i = 0; i < args.size() && parsed.error.isEmpty(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
        } else if (arg == QLatin1String("-q")) {
            parsed.flags.insert(QStringLiteral("quiet"));
        } else if (arg.startsWith(QLatin1String("--")) && arg.size() > 2) {
            // Example: "--out=/tmp" gives equals 5 and the name mid(2, 3) = "out"; "--quiet" has
            // no '=', so mid(2, -1) takes the rest and the name is "quiet".
            const qsizetype equals = arg.indexOf(u'=');
            const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
            const bool takesValue =
                kGlobalValues.contains(name) || (syntax && syntax->valueOptions.contains(name));
            const bool isFlag =
                kGlobalFlags.contains(name) || (syntax && syntax->flagOptions.contains(name));
            // Text after '=' is kept as it is, even when it is empty; a later value for the same
            // name replaces an earlier one because QHash::insert overwrites.
            if (takesValue && equals >= 0) {
                parsed.values.insert(name, arg.mid(equals + 1));
            } else if (takesValue && i + 1 < args.size()) {
                parsed.values.insert(name, args.at(++i));
            } else if (takesValue) {
                parsed.error = QStringLiteral("选项 --%1 缺少值").arg(name);
            } else if (isFlag && equals < 0) {
                parsed.flags.insert(name);
            } else {
                parsed.error = QStringLiteral("未知选项 %1").arg(arg);
            }
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            parsed.error = QStringLiteral("未知选项 %1").arg(arg);
        } else if (!syntax) {
            syntax = syntaxOf(arg);
            if (syntax)
                parsed.command = arg;
            else
                parsed.error = QStringLiteral("未知命令“%1”").arg(arg);
        } else if (syntax->takesArguments) {
            parsed.arguments.append(arg);
        } else {
            parsed.error = QStringLiteral("命令 %1 不接受参数“%2”").arg(parsed.command, arg);
        }
    }
    // --help without a command is valid, and cliHelp then shows the program help; otherwise a line
    // without a command is an error.
    if (parsed.error.isEmpty() && !parsed.help && parsed.command.isEmpty())
        parsed.error = QStringLiteral("缺少命令");
    return parsed;
}

QString cliHelp(const QString &command)
{
    // A command's own help is followed by the options every command shares.
    if (const CommandSyntax *syntax = syntaxOf(command))
        return syntax->help + u'\n' + kCommonOptions;
    return QStringLiteral(
               "用法：quorvel-cli [选项] 命令 [参数]\n"
               "不用窗口完成采集：加入连接、采集宝贝、查看和选中商品、导出数据包、下载图片。\n\n"
               "命令：\n"
               "  add       加入宝贝连接，或采集店铺中的宝贝连接\n"
               "  links     列出或清空连接列表\n"
               "  harvest   采集连接列表中的宝贝到商品表格\n"
               "  list      输出商品表格（tsv 或 json）\n"
               "  select    设置选中标记\n"
               "  export    把选中的商品导出为数据包\n"
               "  pictures  下载选中商品的图片\n\n") +
           kCommonOptions +
           QStringLiteral(
               "\n“quorvel-cli 命令 --help”显示命令的帮助。\n"
               "退出码：0 成功；1 有失败；2 用法错误；130/143 被 Ctrl-C / SIGTERM 中止。\n");
}
