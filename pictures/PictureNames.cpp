// SPDX-License-Identifier: MIT
#include "pictures/PictureNames.h"

#include "util/DigitsAndDigest.h"
#include "util/Platform.h"
#include "util/Trim.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace picturenames {

namespace {

bool forbiddenInFileName(QChar c)
{
    // Control characters (below 32 and 127) and the nine characters Windows refuses.
    return c.unicode() < 32 || c.unicode() == 127 || QStringView(u"<>:\"/\\|?*").contains(c);
}

int nameBytes(QStringView text)
{
    // Measured in the local file-name encoding, the bytes the file system limit applies to.
    return int(QFile::encodeName(text.toString()).size());
}

// The longest prefix (keepStart) or suffix of the text within maxBytes, never splitting a
// character that takes two UTF-16 units.
QString fitBytes(const QString &text, int maxBytes, bool keepStart)
{
    QString kept;
    int bytes = 0;
    const int size = int(text.size());
    for (int i = 0; i < size;) {
        const int at = keepStart ? i : size - 1 - i;
        // A surrogate pair is taken whole: from the start its high half comes first, from the end
        // its low half. An unpaired half counts alone.
        const bool pair = keepStart ? text.at(at).isHighSurrogate() && at + 1 < size
                                    : text.at(at).isLowSurrogate() && at > 0;
        const int length = pair ? 2 : 1;
        const QString character = text.mid(keepStart || !pair ? at : at - 1, length);
        bytes += nameBytes(character);
        if (bytes > maxBytes)
            break;
        kept = keepStart ? kept + character : character + kept;
        i += length;
    }
    return kept;
}

QString lastPart(const QString &address)
{
    // With no "/", lastIndexOf gives -1 and the whole address is kept; an address ending in "/"
    // gives an empty part.
    return address.mid(address.lastIndexOf(u'/') + 1);
}

// cleanFileName without the stand-in for an empty result, for the pieces of a composed name.
QString cleanPart(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (forbiddenInFileName(c))
            c = u'_';
    }
    static const QRegularExpression dotRun(QStringLiteral("\\.{2,}"));
    // Runs after forbidden characters become "_", so "a/../b" becomes "a_._b".
    name.replace(dotRun, QStringLiteral("."));
    static const QRegularExpression endDotsAndBlanks(QStringLiteral("^[. ]+|[. ]+$"));
    name.remove(endDotsAndBlanks);
    return name;
}

} // namespace

QString cleanFileName(const QString &text)
{
    const QString name = cleanPart(text);
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString rowFolder(const QString &chosenFolder, const QString &title)
{
    return platform::joinPath(chosenFolder, md5HexOfText(title));
}

QString pictureFileName(const QString &address, const QString &title, const QString &extraName,
                        int index)
{
    const QString last = lastPart(address);
    // Cleaned first so that bytes are counted on the final characters. It is cleaned again because
    // cutting from the front can leave a leading dot or blank.
    if (trimText(extraName).isEmpty())
        return cleanFileName(fitBytes(cleanFileName(last), kMaxFileNameBytes, false));

    const qsizetype dot = last.indexOf(u'.');
    // "x/b.y.jpg" gives the tail ".y.jpg"; a last part with no dot is used whole.
    const QString tail = dot < 0 ? last : last.mid(dot);
    const QString suffix =
        fitBytes(cleanPart(u'_' + extraName + u'_' + QString::number(index) + u'_' + tail),
                 kMaxFileNameBytes, false);
    // The title gets only the bytes the suffix leaves; when the suffix alone fills the limit, the
    // title part is empty.
    const QString titlePart =
        fitBytes(cleanPart(title), kMaxFileNameBytes - nameBytes(suffix), true);
    return cleanFileName(titlePart + suffix);
}

bool liesInside(const QString &folder, const QString &path)
{
    const QDir base(folder);
    const QString root = QDir::cleanPath(base.absolutePath());
    const QString full = QDir::cleanPath(base.absoluteFilePath(path));
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    // The folder itself fails because full lacks the trailing "/", and "/a/bc" is not inside
    // "/a/b" because the prefix ends in "/".
    return full.size() > prefix.size() && full.startsWith(prefix);
}

} // namespace picturenames
