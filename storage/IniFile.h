// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A profile (INI) text in code page 936 as the program's settings file has always been: lines
// "[section]" and "name=value". Names of sections and keys are compared without regard to
// letter case and blanks around them; the first section and the first key of a name count.
// A value in matching single or double quotes is read without them. Lines the reader does not
// understand are kept as they are when the file is rewritten.
class IniFile
{
public:
    static IniFile fromBytes(QByteArrayView bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(QStringView section, QStringView key) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section at the
    // end of the text. A value holding a line break is cut at it: the rest could not be read
    // back and would stand as lines of its own.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    // Line index of the section's header, or -1.
    qsizetype sectionLine(QStringView section) const;
    // One past the section's last line.
    qsizetype sectionEnd(qsizetype header) const;
    // Line index of the key inside the section starting at header, or -1.
    qsizetype keyLine(qsizetype header, QStringView key) const;

    QStringList m_lines;
};
