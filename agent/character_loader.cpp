/*
 * Loads a character manifest into CharacterData, checking every field against fixed limits. The
 * JSON is read with a size cap, then format, version, frame and fps; the SVG artwork must lie in
 * the manifest's real folder and is first scanned with an XML reader for external references,
 * element count, depth and <use> repetition before QSvgRenderer loads it. Mouths and parts are
 * matched to artwork ids, animations to parts, then the optional voice is read. Every failure
 * throws AgentError through fail(), with Reader adding the JSON path of the field. The order
 * matters: parts need the artwork and mouths, animations need the part index, and keyframe ranges
 * need the frame size and duration.
 */
#include "character_loader.hpp"

#include "agent_error.hpp"
#include "load_key.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>

namespace agent {

// Linear scan returning the first match; readAnimations refuses names differing only in case, so
// at most one can match.
int CharacterData::findAnimation(const QString& name) const {
    for (std::size_t i = 0; i < animations.size(); ++i) {
        if (animations[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

namespace {

// What a character file may ask of the game: enough for a rich character, and little enough that
// no file can make loading or drawing it take unbounded time or memory.
constexpr qint64 maxManifestBytes = qint64{1024} * 1024;
// Artwork files are capped at 4 MiB before any parsing.
constexpr qint64 maxArtworkBytes = qint64{4} * 1024 * 1024;
constexpr int maxArtworkElements = 10000; // counting each element a <use> repeats
constexpr int maxArtworkDepth = 64;
// Largest side of frameSize, in artwork units.
constexpr double maxFrameUnits = 100000;
constexpr double maxAspect = 4; // the frame is drawn at the requested height, so its width follows
constexpr int maxParts = 100;
// Each part is kept as a picture at twice the window's resolution.
constexpr double maxPartsArea = 16; // in frames
// Keeps mouth+1 at most 16.
constexpr int maxMouths = 16;
// Counted as entries of the "animations" object.
constexpr int maxAnimations = 100;
// Every frame of every animation is posed once when a character is made, to size its window.
constexpr int maxFrames = 20000;
// Longest animation duration allowed, in seconds.
constexpr double maxDuration = 60;  // seconds
// Bound for a keyframe's rotate, either sign, in degrees.
constexpr double maxRotation = 720; // degrees
// Bound for scale, scaleX and scaleY, either sign.
constexpr double maxScale = 10;

// Shortest form for messages: 4 prints as "4", 0.5 as "0.5".
QString decimal(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// Never returns: every check in this file ends here, naming the manifest and the reason.
[[noreturn]] void fail(const QString& file, const QString& what) {
    throw AgentError(
        QStringLiteral("Impossibile caricare il personaggio \"%1\": %2.").arg(file, what).toStdString());
}

// Reads fields of one JSON object, failing with the field's path in the message.
class Reader {
public:
    // `where` is the JSON path of the object, empty at the root.
    Reader(QString file, QJsonObject object, QString where)
        : m_file(std::move(file)), m_object(std::move(object)), m_where(std::move(where)) {}

    const QString& file() const { return m_file; }
    const QString& where() const { return m_where; }
    bool has(const QString& key) const { return m_object.contains(key); }

    // A missing key fails with the full path, e.g. "parts[2].id".
    QJsonValue required(const QString& key) const {
        if (!m_object.contains(key))
            fail(m_file, QStringLiteral("manca il campo \"%1\"").arg(path(key)));
        return m_object.value(key);
    }

    // Rejects both non-strings and empty strings.
    QString string(const QString& key) const {
        const QJsonValue v = required(key);
        if (!v.isString() || v.toString().isEmpty())
            wrong(key, QStringLiteral("un testo non vuoto"));
        return v.toString();
    }

    double number(const QString& key) const {
        const QJsonValue v = required(key);
        // Non-numbers and non-finite values both fail.
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            wrong(key, QStringLiteral("un numero"));
        return v.toDouble();
    }

    double number(const QString& key, double low, double high) const {
        const double v = number(key);
        // Both bounds are inclusive.
        if (v < low || v > high)
            wrong(key, QStringLiteral("un numero da %1 a %2").arg(decimal(low), decimal(high)));
        return v;
    }

    double number(const QString& key, double fallback, double low, double high) const {
        // An absent key takes the fallback without a range check; a present one must be in range,
        // e.g. a missing fps gives 30 and an fps of 0 fails.
        return has(key) ? number(key, low, high) : fallback;
    }

    QJsonArray array(const QString& key) const {
        const QJsonValue v = required(key);
        if (!v.isArray())
            wrong(key, QStringLiteral("un elenco"));
        return v.toArray();
    }

    QJsonObject object(const QString& key) const {
        const QJsonValue v = required(key);
        if (!v.isObject())
            wrong(key, QStringLiteral("un oggetto"));
        return v.toObject();
    }

    QPointF pair(const QString& key) const {
        const QJsonArray a = array(key);
        if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
            wrong(key, QStringLiteral("una coppia di numeri"));
        return {a[0].toDouble(), a[1].toDouble()};
    }

    QString path(const QString& key) const {
        // E.g. where "voice" and key "rate" give "voice.rate".
        return m_where.isEmpty() ? key : m_where + QLatin1Char('.') + key;
    }

    [[noreturn]] void wrong(const QString& key, const QString& expected) const {
        fail(m_file, QStringLiteral("il campo \"%1\" deve essere %2").arg(path(key), expected));
    }

private:
    QString m_file;
    QJsonObject m_object;
    QString m_where;
};

// Reads at most `limit` bytes of a regular file; `what` names it in messages ("il file", "l'immagine …").
QByteArray readBounded(const QString& manifest, const QString& path, qint64 limit, const QString& what) {
    // fail never returns, so the lambda ends the load.
    const auto tooLarge = [&] {
        fail(manifest, QStringLiteral("%1 è troppo grande (al massimo %2 byte)").arg(what).arg(limit));
    };
    // Files whose reported size is already over the limit fail before being opened.
    const qint64 size = QFileInfo(path).size();
    if (size > limit)
        tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(manifest, QStringLiteral("%1 non si può leggere (%2)").arg(what, file.errorString()));
    // The size on disk may not tell (/proc): read on until the end, or until past the limit.
    QByteArray bytes;
    // The first read asks for one byte more than the reported size so the next read finds the end;
    // after that 64 KiB pieces, stopping once more than the limit is held. A file reporting 0
    // bytes is read 1 byte, then 64 KiB at a time.
    for (qint64 piece = size + 1; bytes.size() <= limit; piece = qint64{64} * 1024) {
        const QByteArray more = file.read(piece);
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (bytes.size() > limit)
        tooLarge();
    return bytes;
}

// The manifest must be a regular file whose top-level JSON value is an object; parse errors report
// the message and the byte offset.
QJsonObject readManifest(const QString& path) {
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("il file non esiste"));
    const QByteArray bytes = readBounded(path, path, maxManifestBytes, QStringLiteral("il file"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(path, QStringLiteral("il file non è un manifesto JSON valido (errore \"%1\" alla posizione %2)")
                       .arg(parseError.errorString())
                       .arg(parseError.offset));
    if (!doc.isObject())
        fail(path, QStringLiteral("il file non è un manifesto JSON valido (il contenuto non è un oggetto)"));
    return doc.object();
}

void readFrame(const Reader& root, CharacterData& data) {
    // The format text must match exactly; any other value fails.
    if (root.string(QStringLiteral("format")) != QLatin1String("zelvino-character"))
        root.wrong(QStringLiteral("format"), QStringLiteral("\"zelvino-character\""));
    // Only version 1 is accepted; the number is read again only for the message.
    if (root.number(QStringLiteral("version")) != 1)
        fail(root.file(), QStringLiteral("la versione %1 non è supportata (solo la 1)")
                              .arg(root.number(QStringLiteral("version"))));
    data.name = root.string(QStringLiteral("name"));

    const QPointF size = root.pair(QStringLiteral("frameSize"));
    if (size.x() < 1 || size.y() < 1 || size.x() > maxFrameUnits || size.y() > maxFrameUnits)
        root.wrong(QStringLiteral("frameSize"),
                   QStringLiteral("due numeri da 1 a %1").arg(decimal(maxFrameUnits)));
    // E.g. 400 by 100 passes and 401 by 100 fails.
    if (size.x() / size.y() > maxAspect || size.y() / size.x() > maxAspect)
        fail(root.file(), QStringLiteral("il campo \"frameSize\" deve dare una cornice da 1:%1 a %1:1, "
                                         "non più stretta né più larga")
                              .arg(decimal(maxAspect)));
    data.frameSize = QSizeF(size.x(), size.y());
    // Optional, 1 to 120, rounded: 29.6 becomes 30.
    data.fps = int(std::lround(root.number(QStringLiteral("fps"), 30, 1, 120)));
}

// The artwork's ids, each with the ids of the elements that contain it, read before Qt parses the
// artwork so that nothing it refers to outside itself is ever opened.
std::map<QString, QStringList> outlineArtwork(const QString& manifest, const QString& name,
                                              const QByteArray& svg) {
    const QString image = QStringLiteral("l'immagine \"%1\"").arg(name);
    // One entry per open element. Its number lets the close compute the subtree size: an element
    // numbered 5 that closes when 9 elements have been seen spans 5 elements, itself and four
    // inside it.
    struct Open {
        QString id;
        int first = 0; // number of the element, counted from 1
        bool hasUse = false;
    };
    struct Subtree {
        int elements = 0;
        bool hasUse = false;
    };
    // Each id maps to the ids of its named ancestors, outermost first; a repeated id keeps the
    // last one seen.
    std::map<QString, QStringList> ids;
    std::map<QString, Subtree> subtrees;
    QStringList uses; // the ids <use> elements repeat
    std::vector<Open> open;
    int elements = 0;
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false); // as Qt's SVG parser reads it
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Entities declared with a system or public id are refused, so the parser never opens
        // another file.
        if (token == QXmlStreamReader::DTD) {
            for (const auto& entity : xml.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    fail(manifest, QStringLiteral("%1 rimanda a un file esterno (\"%2\"): il disegno deve "
                                                  "stare tutto nel suo file")
                                       .arg(image, entity.systemId().toString()));
        } else if (token == QXmlStreamReader::StartElement) {
            // Every start element counts; the depth check runs before the push, so the 65th nested
            // level fails.
            if (++elements > maxArtworkElements)
                fail(manifest, QStringLiteral("%1 ha troppi elementi (al massimo %2)")
                                   .arg(image)
                                   .arg(maxArtworkElements));
            if (int(open.size()) >= maxArtworkDepth)
                fail(manifest, QStringLiteral("%1 ha elementi annidati oltre %2 livelli")
                                   .arg(image)
                                   .arg(maxArtworkDepth));
            const bool isUse = xml.name() == QLatin1String("use");
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                const auto key = attribute.name();
                // Only attributes named href, or ending in ":href" such as xlink:href, are
                // checked.
                if (key != QLatin1String("href") && !key.endsWith(QLatin1String(":href")))
                    continue;
                const QString target = attribute.value().toString().trimmed();
                // References into the same document are allowed, and those on <use> are recorded;
                // data: URLs are allowed; anything else fails.
                if (target.startsWith(QLatin1Char('#'))) {
                    if (isUse)
                        uses << target.mid(1);
                } else if (!target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                    fail(manifest, QStringLiteral("%1 rimanda a un file esterno (\"%2\"): il disegno deve "
                                                  "stare tutto nel suo file")
                                       .arg(image, target));
                }
            }
            // Ancestors come from the stack of open elements, skipping those without an id.
            const QString id = xml.attributes().value(QStringLiteral("id")).toString();
            if (!id.isEmpty()) {
                QStringList ancestors;
                for (const Open& o : open)
                    if (!o.id.isEmpty())
                        ancestors << o.id;
                ids[id] = ancestors;
            }
            open.push_back(Open{id, elements, isUse});
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            const Open closed = open.back();
            open.pop_back();
            if (!closed.id.isEmpty())
                subtrees[closed.id] = Subtree{elements - closed.first + 1, closed.hasUse};
            if (!open.empty())
                open.back().hasUse |= closed.hasUse;
        }
    }
    // Malformed XML fails here, after the loop has stopped at the error.
    if (xml.hasError())
        fail(manifest, QStringLiteral("%1 non è un disegno SVG valido (%2)").arg(image, xml.errorString()));
    // A <use> of something that holds a <use> multiplies: a few lines could draw millions of shapes.
    qint64 drawn = elements;
    // Each <use> adds its target's subtree once, e.g. 100 elements and three uses of a 50-element
    // group count 250; a target that itself holds a <use> is refused, so repetition never
    // multiplies, and unknown targets add nothing.
    for (const QString& use : uses) {
        const auto found = subtrees.find(use);
        if (found == subtrees.end())
            continue;
        if (found->second.hasUse)
            fail(manifest,
                 QStringLiteral("%1 ripete con <use> l'elemento \"%2\", che contiene a sua volta un "
                                "<use>")
                     .arg(image, use));
        drawn += found->second.elements;
    }
    if (drawn > maxArtworkElements)
        fail(manifest,
             QStringLiteral("%1 ha troppi elementi (al massimo %2, contando quelli ripetuti con <use>)")
                 .arg(image)
                 .arg(maxArtworkElements));
    return ids;
}

// Reads and parses the artwork, which must lie in the character's folder.
std::map<QString, QStringList> readArtwork(const Reader& root, const QString& folder, CharacterData& data) {
    // `name` is the manifest's text; data.artworkPath is the cleaned path inside the folder.
    const QString& manifest = root.file();
    const QString name = root.string(QStringLiteral("artwork"));
    const auto outside = [&] {
        fail(manifest,
             QStringLiteral("il campo \"artwork\" indica un file fuori dalla cartella del personaggio "
                            "\"%1\" (\"%2\")")
                 .arg(folder, name));
    };
    // Refused before anything is looked up: a path of its own, one into Qt's resources, or one going up.
    if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char(':')))
        outside();
    // cleanPath collapses "..", so "a/../../x" resolves above the folder and is caught by the
    // check below.
    data.artworkPath = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (!isInsideFolder(data.artworkPath, folder))
        outside();
    if (!QFileInfo(data.artworkPath).isFile())
        fail(manifest, QStringLiteral("l'immagine \"%1\" non esiste").arg(data.artworkPath));
    // canonicalFilePath follows links, so the file actually read is checked against the folder
    // again.
    if (!isInsideFolder(QFileInfo(data.artworkPath).canonicalFilePath(), folder))
        outside(); // a link leading out
    const QByteArray svg = readBounded(manifest, data.artworkPath, maxArtworkBytes,
                                       QStringLiteral("l'immagine \"%1\"").arg(name));
    // The outline runs before QSvgRenderer::load, so refused artwork never reaches the renderer.
    std::map<QString, QStringList> ids = outlineArtwork(manifest, name, svg);
    data.artwork = std::make_shared<QSvgRenderer>();
    if (!data.artwork->load(svg) || !data.artwork->isValid())
        fail(manifest, QStringLiteral("l'immagine \"%1\" non è un disegno SVG valido").arg(data.artworkPath));
    return ids;
}

// Optional; up to 16 names, each a non-empty string, kept in file order so part mouth indices
// match.
void readMouths(const Reader& root, CharacterData& data) {
    if (!root.has(QStringLiteral("mouths")))
        return;
    const QJsonArray mouths = root.array(QStringLiteral("mouths"));
    if (mouths.size() > maxMouths)
        root.wrong(QStringLiteral("mouths"),
                   QStringLiteral("un elenco di al massimo %1 nomi").arg(maxMouths));
    for (const auto& m : mouths) {
        if (!m.isString() || m.toString().isEmpty())
            root.wrong(QStringLiteral("mouths"), QStringLiteral("un elenco di nomi"));
        data.mouths << m.toString();
    }
}

// One entry of "parts"; `partIndex` holds the parts before it.
Part readPart(const Reader& pr, const std::map<QString, int>& partIndex,
              const std::map<QString, QStringList>& ids, const QString& artworkName,
              const CharacterData& data) {
    // Parts are checked against the frame size read earlier and the loaded artwork.
    const QString& path = pr.file();
    const QSizeF f = data.frameSize;
    Part part;
    part.id = pr.string(QStringLiteral("id"));
    if (partIndex.count(part.id) != 0)
        fail(path, QStringLiteral("la parte \"%1\" è elencata due volte").arg(part.id));
    // The id must be both in the outline and known to the renderer.
    if (ids.count(part.id) == 0 || !data.artwork->elementExists(part.id))
        fail(path,
             QStringLiteral("la parte \"%1\" non si trova nell'immagine \"%2\"").arg(part.id, artworkName));
    const QRectF viewBox = data.artwork->viewBoxF();
    // The element's own transform followed by a shift of the viewBox origin to 0,0: with a viewBox
    // at (10, 20), that point lands at frame (0, 0).
    part.placement =
        data.artwork->transformForElement(part.id) * QTransform::fromTranslate(-viewBox.x(), -viewBox.y());
    part.elementBounds = data.artwork->boundsOnElement(part.id);
    part.bounds = part.placement.mapRect(part.elementBounds);
    // What is drawn: the frame and a quarter of it on each side.
    const QRectF drawn =
        QRectF(QPointF(0, 0), f).adjusted(-f.width() / 4, -f.height() / 4, f.width() / 4, f.height() / 4);
    // For a 200 by 100 frame the part must lie within -50..250 by -25..125; elements with empty
    // bounds are not checked.
    if (!part.elementBounds.isEmpty() && !drawn.contains(part.bounds))
        fail(path, QStringLiteral("nell'immagine la parte \"%1\" esce di oltre un quarto dalla cornice "
                                  "indicata in \"frameSize\"")
                       .arg(part.id));
    // An explicit pivot must lie within one frame's size around the frame; otherwise the centre of
    // the part's frame bounds is used.
    if (pr.has(QStringLiteral("pivot"))) {
        part.pivot = pr.pair(QStringLiteral("pivot"));
        if (part.pivot.x() < -f.width() || part.pivot.x() > 2 * f.width() || part.pivot.y() < -f.height() ||
            part.pivot.y() > 2 * f.height())
            pr.wrong(QStringLiteral("pivot"),
                     QStringLiteral("una coppia di numeri da %1, %2 a %3, %4 (vicino alla cornice)")
                         .arg(decimal(-f.width()), decimal(-f.height()), decimal(2 * f.width()),
                              decimal(2 * f.height())));
    } else {
        part.pivot = part.bounds.center();
    }
    // The parent must be listed earlier, so parents always have lower indices and no cycle is
    // possible.
    if (pr.has(QStringLiteral("parent"))) {
        const QString parent = pr.string(QStringLiteral("parent"));
        const auto it = partIndex.find(parent);
        if (it == partIndex.end())
            fail(path, QStringLiteral(
                           "la parte \"%1\" dipende da \"%2\", che non è una parte elencata prima di lei")
                           .arg(part.id, parent));
        part.parent = it->second;
    }
    if (pr.has(QStringLiteral("mouth"))) {
        const QString mouth = pr.string(QStringLiteral("mouth"));
        // Resolves to the position in "mouths"; an unknown name fails.
        part.mouth = int(data.mouths.indexOf(mouth));
        if (part.mouth < 0)
            fail(path, QStringLiteral("la parte \"%1\" indica la bocca \"%2\", che non è in \"mouths\"")
                           .arg(part.id, mouth));
    }
    return part;
}

// Parts, back to front; returns each part's index by id.
std::map<QString, int> readParts(const Reader& root, const std::map<QString, QStringList>& ids,
                                 CharacterData& data) {
    const QString& path = root.file();
    // Read again only to name the artwork in messages.
    const QString artworkName = root.string(QStringLiteral("artwork"));
    // Mouths come first because readPart resolves mouth names against them.
    readMouths(root, data);
    const QJsonArray parts = root.array(QStringLiteral("parts"));
    if (parts.isEmpty())
        root.wrong(QStringLiteral("parts"), QStringLiteral("un elenco non vuoto"));
    if (parts.size() > maxParts)
        root.wrong(QStringLiteral("parts"), QStringLiteral("un elenco di al massimo %1 parti").arg(maxParts));
    double area = 0;
    std::map<QString, int> partIndex;
    for (int i = 0; i < parts.size(); ++i) {
        const QString where = QStringLiteral("parts[%1]").arg(i);
        if (!parts[i].isObject())
            fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(where));
        const Part part =
            readPart(Reader(path, parts[i].toObject(), where), partIndex, ids, artworkName, data);
        // Summed bounds area; for a 100 by 100 frame the cap is 160000.
        area += part.bounds.width() * part.bounds.height();
        // The part enters the index only after it is read, so it cannot name itself as parent.
        partIndex[part.id] = int(data.parts.size());
        data.parts.push_back(part);
    }
    if (area > maxPartsArea * data.frameSize.width() * data.frameSize.height())
        fail(path,
             QStringLiteral("le parti insieme coprono oltre %1 volte la cornice indicata in \"frameSize\"")
                 .arg(decimal(maxPartsArea)));
    // Drawing a group draws everything inside it, so a part inside another would show twice.
    for (const Part& part : data.parts) {
        // ids.at cannot throw here, because readPart refused any id missing from ids.
        for (const QString& ancestor : ids.at(part.id)) {
            if (partIndex.count(ancestor) != 0)
                fail(path, QStringLiteral("nell'immagine la parte \"%1\" si trova dentro la parte \"%2\", ma "
                                          "una parte non può contenerne un'altra")
                               .arg(part.id, ancestor));
        }
    }
    return partIndex;
}

// t must lie within the animation's duration; the other fields are optional with neutral defaults,
// and tx and ty are bounded by the frame's width and height.
Keyframe readKeyframe(const Reader& kr, const Animation& anim, const QSizeF& frame) {
    Keyframe key;
    key.t = kr.number(QStringLiteral("t"), 0, anim.duration);
    PartPose& p = key.pose;
    p.rotate = kr.number(QStringLiteral("rotate"), 0, -maxRotation, maxRotation);
    p.tx = kr.number(QStringLiteral("tx"), 0, -frame.width(), frame.width());
    p.ty = kr.number(QStringLiteral("ty"), 0, -frame.height(), frame.height());
    const double scale = kr.number(QStringLiteral("scale"), 1, -maxScale, maxScale);
    // scale sets both axes unless an axis is given: scale 2 with scaleX 1 gives scaleX 1 and
    // scaleY 2. Negative values mirror the part.
    p.scaleX = kr.number(QStringLiteral("scaleX"), scale, -maxScale, maxScale);
    p.scaleY = kr.number(QStringLiteral("scaleY"), scale, -maxScale, maxScale);
    p.opacity = kr.number(QStringLiteral("opacity"), 1, 0, 1);
    // Without "ease" the segment is linear.
    if (kr.has(QStringLiteral("ease"))) {
        const QString ease = kr.string(QStringLiteral("ease"));
        if (ease != QLatin1String("inOut") && ease != QLatin1String("linear"))
            kr.wrong(QStringLiteral("ease"), QStringLiteral("\"inOut\" oppure \"linear\""));
        key.easeInOut = ease == QLatin1String("inOut");
    }
    return key;
}

Animation readAnimation(const Reader& ar, const QString& name, const std::map<QString, int>& partIndex,
                        const CharacterData& data) {
    const QString& path = ar.file();
    const QString& where = ar.where();
    Animation anim;
    anim.name = name;
    // Must be above 0 and at most 60 seconds.
    anim.duration = ar.number(QStringLiteral("duration"));
    if (anim.duration <= 0 || anim.duration > maxDuration)
        ar.wrong(
            QStringLiteral("duration"),
            QStringLiteral("un numero di secondi maggiore di 0 e non oltre %1").arg(decimal(maxDuration)));
    const QJsonObject tracks = ar.object(QStringLiteral("tracks"));
    for (auto t = tracks.begin(); t != tracks.end(); ++t) {
        const auto pi = partIndex.find(t.key());
        // Each key of "tracks" must be an existing part id.
        if (pi == partIndex.end())
            fail(path, QStringLiteral("l'animazione \"%1\" muove \"%2\", che non è una parte")
                           .arg(anim.name, t.key()));
        const QString trackWhere = where + QStringLiteral(".tracks.") + t.key();
        if (!t.value().isArray() || t.value().toArray().isEmpty())
            fail(path, QStringLiteral("il campo \"%1\" deve essere un elenco non vuoto di fotogrammi chiave")
                           .arg(trackWhere));
        Track track;
        track.part = pi->second;
        const QJsonArray keys = t.value().toArray();
        for (int k = 0; k < keys.size(); ++k) {
            const QString keyWhere = QStringLiteral("%1[%2]").arg(trackWhere).arg(k);
            if (!keys[k].isObject())
                fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(keyWhere));
            const Keyframe key =
                readKeyframe(Reader(path, keys[k].toObject(), keyWhere), anim, data.frameSize);
            // Times must not decrease; equal times are allowed.
            if (!track.keys.empty() && key.t < track.keys.back().t)
                fail(path, QStringLiteral("i fotogrammi chiave di \"%1\" non sono in ordine di tempo \"t\"")
                               .arg(trackWhere));
            track.keys.push_back(key);
        }
        anim.tracks.push_back(std::move(track));
    }
    return anim;
}

void readAnimations(const Reader& root, const std::map<QString, int>& partIndex, CharacterData& data) {
    const QString& path = root.file();
    const QJsonObject animations = root.object(QStringLiteral("animations"));
    // At most 100 entries.
    if (animations.size() > maxAnimations)
        root.wrong(QStringLiteral("animations"),
                   QStringLiteral("un oggetto con al massimo %1 animazioni").arg(maxAnimations));
    qint64 frames = 0;
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        const QString where = QStringLiteral("animations.%1").arg(it.key());
        if (!it.value().isObject())
            fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(where));
        // Checked before the push, so names that differ only in case are refused.
        if (data.findAnimation(it.key()) >= 0)
            fail(path, QStringLiteral("l'animazione \"%1\" è definita due volte (nei nomi maiuscole e "
                                      "minuscole non contano)")
                           .arg(it.key()));
        data.animations.push_back(
            readAnimation(Reader(path, it.value().toObject(), where), it.key(), partIndex, data));
        // Each animation counts ceil(duration × fps) + 1 frames, e.g. 2 s at 30 fps is 61; the
        // running total may not pass 20000.
        frames += qint64(std::ceil(data.animations.back().duration * data.fps)) + 1;
        if (frames > maxFrames)
            fail(path,
                 QStringLiteral("le animazioni del campo \"animations\" insieme superano i %1 fotogrammi")
                     .arg(maxFrames));
    }

    // "rest", "speaking" and "moving" are required and must name animations, matched without
    // regard to case.
    const auto named = [&](const char* key) {
        const QString name = root.string(QLatin1String(key));
        const int index = data.findAnimation(name);
        if (index < 0)
            fail(path, QStringLiteral("l'animazione \"%2\" indicata in \"%1\" non è in \"animations\"")
                           .arg(QLatin1String(key), name));
        return index;
    };
    data.rest = named("rest");
    data.speaking = named("speaking");
    data.moving = named("moving");
}

// Optional; inside it language is optional, rate defaults to 150 within 80..450 and pitch to 50
// within 0..100, both rounded.
void readVoice(const Reader& root, CharacterData& data) {
    if (!root.has(QStringLiteral("voice")))
        return;
    // A nested Reader so messages name fields as "voice.rate".
    const Reader vr(root.file(), root.object(QStringLiteral("voice")), QStringLiteral("voice"));
    if (vr.has(QStringLiteral("language")))
        data.voice.language = vr.string(QStringLiteral("language"));
    data.voice.rate = int(std::lround(vr.number(QStringLiteral("rate"), 150, 80, 450)));
    data.voice.pitch = int(std::lround(vr.number(QStringLiteral("pitch"), 50, 0, 100)));
}

} // namespace

CharacterData loadCharacterFile(const QString& path) {
    CharacterData data;
    data.filePath = path;
    const Reader root(path, readManifest(path), QString());
    // Whatever the file refers to must be in the folder the file really is in.
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).path();
    // Each step needs what the previous ones stored: artwork needs nothing but the folder, parts
    // need artwork ids and frame size, animations need the part index and fps.
    readFrame(root, data);
    const std::map<QString, QStringList> ids = readArtwork(root, folder, data);
    const std::map<QString, int> partIndex = readParts(root, ids, data);
    readAnimations(root, partIndex, data);
    readVoice(root, data);
    return data;
}

} // namespace agent
