// The files the Windows build embeds (icon, manifest, resource script) and the desktop icons are
// only compiled on other machines or read by other programs; these checks catch a broken or stale
// file before such a build does.

#include "build_info.h"
#include "gui_helpers.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

QString SharePath(const QString& relative)
{
    return QStringLiteral(TIVERON_SHARE_DIR "/") + relative;
}

// A file that can't be opened and an empty one both come back as an empty array, so callers check
// for emptiness before they judge the content.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The Windows resources as the build writes them, version filled in.
const QString IcoPath = QStringLiteral(TIVERON_WINDOWS_RESOURCES_DIR "/tiveron.ico");
const QString ManifestPath = QStringLiteral(TIVERON_WINDOWS_RESOURCES_DIR "/tiveron.manifest");
const QString RcPath = QStringLiteral(TIVERON_WINDOWS_RESOURCES_DIR "/tiveron.rc");

// The first arg() fills both %1 places, so the application id lands in %2: size 48 gives
// icons/hicolor/48x48/apps/, then the id and ".png".
QString HicolorPng(int size)
{
    return SharePath(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(BuildInfo::AppId)));
}

// The sizes the icon holds, largest first, as Windows picks the first that fits.
const QList<int> IconSizes = [] {
    QList<int> sizes{TIVERON_ICON_SIZES};
    // Sorting through reverse iterators puts the smallest at the end: 16, 32, 256 becomes 256, 32,
    // 16.
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}();

// One entry of the icon's directory.
struct IcoEntry
{
    // Width and height are in pixels with the 0 byte already turned into 256, so they run from 1
    // to 256.
    int width = 0;
    int height = 0;
    int colorCount = 0;
    int planes = 0;
    int bitCount = 0;
    // Size and offset are in bytes, the offset counted from the start of the file.
    qsizetype size = 0;
    qsizetype offset = 0;
};

// Does no bounds check: the caller makes sure that two bytes from "at" on lie inside the data. The
// bytes 20 00 (hex) give 32 on a machine of either byte order.
quint16 U16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 U32(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The directory, or nothing when the header is not that of an icon file.
std::optional<QList<IcoEntry>> ReadIcoDirectory(const QByteArray& data)
{
    // The length is tested first, so that the reads after it stay inside the data. The header is
    // three 16-bit numbers: a reserved 0, the type, which is 1 for icons, and the number of
    // entries.
    if (data.size() < 6 || U16(data, 0) != 0 || U16(data, 2) != 1)
        return std::nullopt;
    const int count = U16(data, 4);
    // Each entry takes 16 bytes, so six images need at least 6 + 16 * 6 = 102 bytes. Past this
    // check the loop can read every entry without further tests.
    if (data.size() < 6 + 16 * count)
        return std::nullopt;
    QList<IcoEntry> entries;
    for (int i = 0; i < count; ++i) {
        // Entry 0 starts at byte 6, entry 1 at 22, and the last of six at 86.
        const qsizetype at = 6 + 16 * i;
        IcoEntry entry;
        // A byte of 0 stands for 256.
        entry.width = static_cast<quint8>(data[at]) == 0 ? 256 : static_cast<quint8>(data[at]);
        entry.height = static_cast<quint8>(data[at + 1]) == 0 ? 256 : static_cast<quint8>(data[at + 1]);
        entry.colorCount = static_cast<quint8>(data[at + 2]);
        entry.planes = U16(data, at + 4);
        entry.bitCount = U16(data, at + 6);
        // Size and offset are taken as the file gives them; icoDirectory() holds them against the
        // file's length.
        entry.size = U32(data, at + 8);
        entry.offset = U32(data, at + 12);
        entries.append(entry);
    }
    return entries;
}

// Lines of the resource script that a resource compiler sees with the given macros defined:
// conditional sections resolved, comments and directives dropped.
QStringList ActiveRcLines(const QString& script, const QSet<QString>& defined)
{
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*(\w+)\s*(\w*))"));
    QStringList active;
    // Whether each open section is taken, innermost last.
    QList<bool> sections;
    // With no section open this is true, so lines outside any conditional count. Inside nested
    // sections every level must be taken: a taken #ifdef within an untaken one still yields
    // nothing.
    const auto taken = [&sections] {
        return std::all_of(sections.cbegin(), sections.cend(), [](bool on) { return on; });
    };
    for (QString line : script.split(QLatin1Char('\n'))) {
        // Comments go first, so a directive that is commented out opens no section.
        const qsizetype comment = line.indexOf(QStringLiteral("//"));
        if (comment >= 0)
            line.truncate(comment);
        const QRegularExpressionMatch match = directive.match(line);
        if (match.hasMatch()) {
            const QString name = match.captured(1);
            if (name == QLatin1String("ifdef"))
                sections.append(defined.contains(match.captured(2)));
            else if (name == QLatin1String("ifndef"))
                sections.append(!defined.contains(match.captured(2)));
            else if (name == QLatin1String("else") && !sections.isEmpty())
                sections.last() = !sections.last();
            else if (name == QLatin1String("endif") && !sections.isEmpty())
                sections.removeLast();
            continue;
        }
        // The trimming also removes a carriage return at the line's end; FileResources() matches
        // whole lines and would find nothing with it left on.
        if (taken() && !line.trimmed().isEmpty())
            active.append(line.trimmed());
    }
    return active;
}

// Single-line resource statements "NAME TYPE "file"" among the lines.
struct RcFileResource
{
    QString name;
    QString type;
    QString file;
};

QList<RcFileResource> FileResources(const QStringList& lines)
{
    // Both words may be digits, so 1 24 "tiveron.manifest" matches just as MAINICON ICON
    // "tiveron.ico" does. The anchors keep out lines that hold more than the three parts.
    static const QRegularExpression statement(QStringLiteral("^(\\w+)\\s+(\\w+)\\s+\"([^\"]+)\"$"));
    QList<RcFileResource> resources;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = statement.match(line);
        if (match.hasMatch())
            resources.append({match.captured(1), match.captured(2), match.captured(3)});
    }
    return resources;
}

// The project's version as Windows writes versions: 2.1.3 is "2.1.3.0".
QString FourPartVersion()
{
    QStringList parts = QString::fromLatin1(BuildInfo::Version).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.join(QLatin1Char('.'));
}

} // namespace

// Each slot is a test of its own that reads its files afresh, so the tests share no state and can
// run singly. Qt Test calls a slot ending in _data first and then runs the slot of the same name
// once for each row. A failing QVERIFY or QCOMPARE returns from the function it stands in, and
// later lines rely on that.
class TestResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void icoDirectory();
    void icoImage_data();
    void icoImage();
    void hicolorPng_data();
    void hicolorPng();
    void manifest();
    void rcResources_data();
    void rcResources();
    void rcIsReadAsUtf8();
    void rcVersionFollowsProject();
};

// Checks the directory as a whole: square 32-bit images, in the order of IconSizes, each inside
// the file and none overlapping another. The content of the images is left to icoImage().
void TestResources::icoDirectory()
{
    const QByteArray data = ReadFile(IcoPath);
    QVERIFY2(!data.isEmpty(), qPrintable(IcoPath));
    const std::optional<QList<IcoEntry>> entries = ReadIcoDirectory(data);
    // Returns when there is no directory, so that the dereferences below have a value.
    QVERIFY2(entries, "not an icon file header");
    // Tied to TIVERON_ICON_SIZES: a size added there must raise this number too, as the list of
    // widths is compared with IconSizes below.
    QCOMPARE(entries->size(), 6);

    QList<int> sizes;
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (const IcoEntry& entry : *entries) {
        QCOMPARE(entry.width, entry.height);
        // True colour with alpha uses no palette, hence the colour count of 0 two lines down.
        QCOMPARE(entry.bitCount, 32);
        QCOMPARE(entry.planes, 1);
        QCOMPARE(entry.colorCount, 0);
        QVERIFY(entry.size > 0);
        // With six entries the first image can start at byte 102 at the earliest, right behind the
        // directory.
        QVERIFY2(entry.offset >= 6 + 16 * entries->size() && entry.offset + entry.size <= data.size(),
                 "an image lies outside the file");
        sizes.append(entry.width);
        // The end is the first byte after the image, so images that touch don't count as
        // overlapping.
        ranges.append({entry.offset, entry.offset + entry.size});
    }
    // Compares the order as well as the sizes; the rows of icoImage_data() use an index into
    // IconSizes as an index into the directory.
    QCOMPARE(sizes, IconSizes);
    // The images may lie in the file in another order than in the directory. Once they are sorted
    // by start, comparing neighbours is enough to find an overlap.
    std::sort(ranges.begin(), ranges.end());
    for (qsizetype i = 1; i < ranges.size(); ++i)
        QVERIFY2(ranges[i - 1].second <= ranges[i].first, "two images overlap");
}

void TestResources::icoImage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("png");

    for (int index = 0; index < IconSizes.size(); ++index) {
        const int size = IconSizes[index];
        // Only the largest is stored compressed; older Windows reads bitmaps only.
        QTest::addRow("%dx%d", size, size) << index << size << (size == 256);
    }
}

void TestResources::icoImage()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(bool, png);

    const QByteArray data = ReadFile(IcoPath);
    const std::optional<QList<IcoEntry>> entries = ReadIcoDirectory(data);
    // The index is checked here too, since this test can run without icoDirectory() having passed.
    QVERIFY(entries && entries->size() > index);
    const IcoEntry entry = entries->at(index);
    QCOMPARE(entry.width, size);
    const QByteArray image = data.mid(entry.offset, entry.size);
    // A BITMAPINFOHEADER is 40 bytes long, so the header fields read below, the last ending at
    // byte 20, lie inside the image.
    QVERIFY(image.size() >= 40);

    const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (png) {
        QVERIFY(image.startsWith(pngSignature));
        const QImage decoded = QImage::fromData(image, "PNG");
        QCOMPARE(decoded.size(), QSize(size, size));
        QVERIFY(decoded.hasAlphaChannel());
    } else {
        QVERIFY(!image.startsWith(pngSignature));
        // BITMAPINFOHEADER: the height counts the colour rows and the transparency mask rows.
        QCOMPARE(U32(image, 0), 40u);
        QCOMPARE(static_cast<int>(U32(image, 4)), size);
        // A 48 pixel image has 96 here: 48 rows of colour and 48 of mask.
        QCOMPARE(static_cast<int>(U32(image, 8)), 2 * size);
        QCOMPARE(U16(image, 12), quint16(1));
        QCOMPARE(U16(image, 14), quint16(32));
        QCOMPARE(U32(image, 16), 0u); // uncompressed
        // The mask has one bit per pixel and its rows are padded to whole 32-bit units: 48 pixels
        // give (48 + 31) / 32 = 2 units, or 8 bytes.
        const qsizetype maskRowBytes = (size + 31) / 32 * 4;
        // For 48 pixels that is 40 + 48 * 48 * 4 + 8 * 48 = 9640 bytes. The exact comparison
        // catches a missing mask as well as stray bytes at the end.
        QCOMPARE(image.size(), 40 + qsizetype(size) * size * 4 + maskRowBytes * size);
    }

    // What Windows shows is the same picture as the desktop icon of that size.
    QImageReader reader(IcoPath, "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QVERIFY(reader.jumpToImage(index));
    // Both pictures are brought to one format. Premultiplying turns every fully transparent pixel
    // into 0, so colours hidden under an alpha of 0 can't count as a difference.
    const QImage fromIco = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage fromPng = QImage(HicolorPng(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(fromIco.size(), QSize(size, size));
    // A PNG that can't be loaded has the size 0x0 and fails here, before the pixels are compared.
    QCOMPARE(fromPng.size(), QSize(size, size));
    const int worst = PixelDifference(fromIco, fromPng);
    // Premultiplying rounds; anything more is a different picture.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("pixels differ by up to %1").arg(worst)));
}

void TestResources::hicolorPng_data()
{
    QTest::addColumn<int>("size");
    for (const int size : IconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

void TestResources::hicolorPng()
{
    QFETCH(int, size);
    QImageReader reader(HicolorPng(size));
    // The format is empty when the file is missing or unreadable, so that case ends here.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
}

// Walks the XML once, keeping the names of the open elements in "path", and picks out elements by
// their full path. The attributes are only collected on the way and judged after the loop, when it
// is known that the whole file parsed.
void TestResources::manifest()
{
    QFile file(ManifestPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(ManifestPath));
    QXmlStreamReader xml(&file);

    const QString asmV1 = QStringLiteral("urn:schemas-microsoft-com:asm.v1");
    const QString asmV3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
    QStringList path;
    QXmlStreamAttributes ownIdentity;
    QList<QXmlStreamAttributes> dependencies;
    QList<QXmlStreamAttributes> executionLevels;
    bool rootIsAssembly = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Every start element was appended below, so the last name is that of the element now
            // closing.
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // name() leaves out any namespace prefix, so the paths hold however the file writes its
        // prefixes; the namespaces that matter are compared separately.
        path.append(xml.name().toString());
        const QString where = path.join(QLatin1Char('/'));
        if (path.size() == 1) {
            rootIsAssembly = where == QLatin1String("assembly") && xml.namespaceUri() == asmV1 &&
                xml.attributes().value(QLatin1String("manifestVersion")) == QLatin1String("1.0");
        } else if (where == QLatin1String("assembly/assemblyIdentity")) {
            ownIdentity = xml.attributes();
        } else if (where == QLatin1String("assembly/dependency/dependentAssembly/assemblyIdentity")) {
            dependencies.append(xml.attributes());
        } else if (where == QLatin1String("assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel")) {
            // Windows ignores the privileges unless they are in the v3 namespace.
            QCOMPARE(xml.namespaceUri().toString(), asmV3);
            executionLevels.append(xml.attributes());
        }
    }
    // Malformed XML ends the loop early with only part of the elements seen. Asking for the error
    // first reports the line at fault instead of a missing element.
    QVERIFY2(!xml.hasError(), qPrintable(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString())));
    QVERIFY2(rootIsAssembly, "the root is not an asm.v1 assembly of manifestVersion 1.0");

    // Without an identity of its own the manifest leaves these attributes empty, and the
    // comparison fails.
    QCOMPARE(ownIdentity.value(QLatin1String("type")).toString(), QStringLiteral("win32"));
    QCOMPARE(ownIdentity.value(QLatin1String("version")).toString(), FourPartVersion());

    // Version 6 of the common controls gives the widgets the system's current look.
    QCOMPARE(dependencies.size(), 1);
    const QXmlStreamAttributes& controls = dependencies.first();
    QCOMPARE(controls.value(QLatin1String("type")).toString(), QStringLiteral("win32"));
    QCOMPARE(controls.value(QLatin1String("name")).toString(), QStringLiteral("Microsoft.Windows.Common-Controls"));
    QCOMPARE(controls.value(QLatin1String("version")).toString(), QStringLiteral("6.0.0.0"));
    QCOMPARE(controls.value(QLatin1String("publicKeyToken")).toString(), QStringLiteral("6595b64144ccf1df"));
    QCOMPARE(controls.value(QLatin1String("processorArchitecture")).toString(), QStringLiteral("*"));

    QCOMPARE(executionLevels.size(), 1);
    // Under asInvoker the program starts with the rights of whoever launches it, without an
    // elevation prompt.
    QCOMPARE(executionLevels.first().value(QLatin1String("level")).toString(), QStringLiteral("asInvoker"));
    QCOMPARE(executionLevels.first().value(QLatin1String("uiAccess")).toString(), QStringLiteral("false"));
}

void TestResources::rcResources_data()
{
    QTest::addColumn<QStringList>("defined");
    QTest::addColumn<bool>("manifestIncluded");

    // MSVC embeds the manifest itself; a second copy from the script would clash with it.
    QTest::newRow("MSVC") << QStringList() << false;
    QTest::newRow("MinGW") << QStringList{QStringLiteral("TIVERON_RC_MANIFEST")} << true;
}

void TestResources::rcResources()
{
    QFETCH(QStringList, defined);
    QFETCH(bool, manifestIncluded);

    const QByteArray script = ReadFile(RcPath);
    QVERIFY2(!script.isEmpty(), qPrintable(RcPath));
    // The script is filtered as the resource compiler would see it for this row, so a manifest
    // statement inside a section that isn't taken doesn't count.
    const QList<RcFileResource> resources =
        FileResources(ActiveRcLines(QString::fromUtf8(script), QSet<QString>(defined.cbegin(), defined.cend())));

    QStringList icons;
    QStringList manifests;
    for (const RcFileResource& resource : resources) {
        if (resource.type == QLatin1String("ICON"))
            icons.append(resource.name + QLatin1Char(' ') + resource.file);
        else if (resource.type == QLatin1String("24") || resource.type == QLatin1String("RT_MANIFEST"))
            manifests.append(resource.name + QLatin1Char(' ') + resource.file);
        // Applies to every file resource found, whatever its type: names in the script are
        // relative to its own directory.
        QVERIFY2(QFile::exists(QStringLiteral(TIVERON_WINDOWS_RESOURCES_DIR "/") + resource.file),
                 qPrintable(resource.file + QStringLiteral(" is not beside the script")));
    }
    // The whole list is compared, so a second icon fails as surely as a missing one.
    QCOMPARE(icons, QStringList{QStringLiteral("MAINICON tiveron.ico")});
    // Resource 1 is the one Windows reads an executable's manifest from.
    QCOMPARE(manifests, manifestIncluded ? QStringList{QStringLiteral("1 tiveron.manifest")} : QStringList());
}

void TestResources::rcIsReadAsUtf8()
{
    // Without the code page the resource compiler reads the Cyrillic texts in the system's
    // ANSI code page and the version block shows garbage.
    const QByteArray script = ReadFile(RcPath);
    QVERIFY(!script.isEmpty());
    const qsizetype firstNonAscii =
        std::distance(script.cbegin(), std::find_if(script.cbegin(), script.cend(), [](char c) { return c & 0x80; }));
    const qsizetype codePage = script.indexOf("#pragma code_page(65001)");
    QVERIFY2(codePage >= 0, "no #pragma code_page(65001)");
    QVERIFY2(codePage < firstNonAscii, "non-ASCII text comes before #pragma code_page(65001)");
    // Invalid UTF-8 decodes to replacement characters, which encode to other bytes than the script
    // had.
    QVERIFY(QString::fromUtf8(script).toUtf8() == script);
}

// The version stands in the script four times: twice as numbers with commas and twice as text with
// dots. All four are compared with the project's version, so that none is left behind when it
// changes.
void TestResources::rcVersionFollowsProject()
{
    const QString script = QString::fromUtf8(ReadFile(RcPath));
    const QString dotted = FourPartVersion();
    // replace() changes the string it is called on, hence the copy. Version 2.1.3 gives "2,1,3,0".
    const QString commas = QString(dotted).replace(QLatin1Char('.'), QLatin1Char(','));
    for (const QLatin1String key : {QLatin1String("FILEVERSION"), QLatin1String("PRODUCTVERSION")}) {
        // The multiline option lets ^ and $ match at each line of the script instead of only at
        // its two ends.
        const QRegularExpression line(QStringLiteral("^%1\\s+([0-9, ]+)$").arg(key),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(script);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("no %1 line").arg(key)));
        // Blanks are dropped, so "2, 1, 3, 0" is as good as "2,1,3,0".
        QCOMPARE(match.captured(1).remove(QLatin1Char(' ')), commas);
    }
    for (const QLatin1String key : {QLatin1String("FileVersion"), QLatin1String("ProductVersion")}) {
        const QRegularExpression value(QStringLiteral("VALUE\\s+\"%1\",\\s*\"([^\"]*)\"").arg(key));
        const QRegularExpressionMatch match = value.match(script);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("no %1 value").arg(key)));
        QCOMPARE(match.captured(1), dotted);
    }
}

// Images are only decoded and compared, never shown, so the tests do without a GUI application and
// a display.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
