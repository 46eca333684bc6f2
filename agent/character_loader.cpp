#include "character_loader.hpp"

#include "agent_error.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>

namespace agent {

int CharacterData::findAnimation(const QString& name) const {
    for (std::size_t i = 0; i < animations.size(); ++i) {
        if (animations[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

namespace {

[[noreturn]] void fail(const QString& file, const QString& what) {
    throw AgentError(
        QStringLiteral("Impossibile caricare il personaggio \"%1\": %2.").arg(file, what).toStdString());
}

// Reads fields of one JSON object, failing with the field's path in the message.
class Reader {
public:
    Reader(QString file, QJsonObject object, QString where)
        : m_file(std::move(file)), m_object(std::move(object)), m_where(std::move(where)) {}

    bool has(const QString& key) const { return m_object.contains(key); }

    QJsonValue required(const QString& key) const {
        if (!m_object.contains(key))
            fail(m_file, QStringLiteral("manca il campo \"%1\"").arg(path(key)));
        return m_object.value(key);
    }

    QString string(const QString& key) const {
        const QJsonValue v = required(key);
        if (!v.isString() || v.toString().isEmpty())
            wrong(key, QStringLiteral("un testo non vuoto"));
        return v.toString();
    }

    double number(const QString& key) const {
        const QJsonValue v = required(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            wrong(key, QStringLiteral("un numero"));
        return v.toDouble();
    }

    double number(const QString& key, double fallback) const { return has(key) ? number(key) : fallback; }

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

// Ids of the artwork's elements and the ids of the elements that contain them.
std::map<QString, QStringList> artworkIds(const QByteArray& svg) {
    std::map<QString, QStringList> ids;
    QStringList open; // id of each open element, empty when it has none
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString id = xml.attributes().value(QStringLiteral("id")).toString();
            if (!id.isEmpty()) {
                QStringList ancestors;
                for (const QString& a : open)
                    if (!a.isEmpty())
                        ancestors << a;
                ids[id] = ancestors;
            }
            open << id;
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            open.removeLast();
        }
    }
    return ids;
}

PartPose readPose(const Reader& r) {
    PartPose p;
    p.rotate = r.number(QStringLiteral("rotate"), 0);
    p.tx = r.number(QStringLiteral("tx"), 0);
    p.ty = r.number(QStringLiteral("ty"), 0);
    const double scale = r.number(QStringLiteral("scale"), 1);
    p.scaleX = r.number(QStringLiteral("scaleX"), scale);
    p.scaleY = r.number(QStringLiteral("scaleY"), scale);
    p.opacity = std::clamp(r.number(QStringLiteral("opacity"), 1), 0.0, 1.0);
    return p;
}

} // namespace

CharacterData loadCharacterFile(const QString& path) {
    CharacterData data;
    data.filePath = path;

    QFile file(path);
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("il file non esiste"));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("il file non si può leggere (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(path, QStringLiteral("il file non è un manifesto JSON valido (errore \"%1\" alla posizione %2)")
                       .arg(parseError.errorString())
                       .arg(parseError.offset));
    if (!doc.isObject())
        fail(path, QStringLiteral("il file non è un manifesto JSON valido (il contenuto non è un oggetto)"));

    const Reader root(path, doc.object(), QString());
    if (root.string(QStringLiteral("format")) != QLatin1String("zelvino-character"))
        root.wrong(QStringLiteral("format"), QStringLiteral("\"zelvino-character\""));
    if (root.number(QStringLiteral("version")) != 1)
        fail(path, QStringLiteral("la versione %1 non è supportata (solo la 1)")
                       .arg(root.number(QStringLiteral("version"))));
    data.name = root.string(QStringLiteral("name"));

    const QPointF size = root.pair(QStringLiteral("frameSize"));
    if (size.x() < 1 || size.y() < 1)
        root.wrong(QStringLiteral("frameSize"), QStringLiteral("due numeri positivi"));
    data.frameSize = QSizeF(size.x(), size.y());
    data.fps = int(std::lround(root.number(QStringLiteral("fps"), 30)));
    if (data.fps < 1 || data.fps > 120)
        root.wrong(QStringLiteral("fps"), QStringLiteral("un numero da 1 a 120"));

    // The artwork.
    const QString artworkName = root.string(QStringLiteral("artwork"));
    data.artworkPath = QFileInfo(path).dir().filePath(artworkName);
    QFile svgFile(data.artworkPath);
    if (!QFileInfo(data.artworkPath).isFile())
        fail(path, QStringLiteral("l'immagine \"%1\" non esiste").arg(data.artworkPath));
    if (!svgFile.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("l'immagine \"%1\" non si può leggere").arg(data.artworkPath));
    const QByteArray svg = svgFile.readAll();
    data.artwork = std::make_shared<QSvgRenderer>();
    if (!data.artwork->load(svg) || !data.artwork->isValid())
        fail(path, QStringLiteral("l'immagine \"%1\" non è un disegno SVG valido").arg(data.artworkPath));
    const std::map<QString, QStringList> ids = artworkIds(svg);
    const QRectF viewBox = data.artwork->viewBoxF();
    const QTransform toFrame = QTransform::fromTranslate(-viewBox.x(), -viewBox.y());

    // Mouth shapes.
    if (root.has(QStringLiteral("mouths"))) {
        const QJsonArray mouths = root.array(QStringLiteral("mouths"));
        for (const auto& m : mouths) {
            if (!m.isString() || m.toString().isEmpty())
                root.wrong(QStringLiteral("mouths"), QStringLiteral("un elenco di nomi"));
            data.mouths << m.toString();
        }
    }

    // Parts, back to front.
    const QJsonArray parts = root.array(QStringLiteral("parts"));
    if (parts.isEmpty())
        root.wrong(QStringLiteral("parts"), QStringLiteral("un elenco non vuoto"));
    std::map<QString, int> partIndex;
    for (int i = 0; i < parts.size(); ++i) {
        const QString where = QStringLiteral("parts[%1]").arg(i);
        if (!parts[i].isObject())
            fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(where));
        const Reader pr(path, parts[i].toObject(), where);
        Part part;
        part.id = pr.string(QStringLiteral("id"));
        if (partIndex.count(part.id) != 0)
            fail(path, QStringLiteral("la parte \"%1\" è elencata due volte").arg(part.id));
        if (ids.count(part.id) == 0 || !data.artwork->elementExists(part.id))
            fail(path, QStringLiteral("la parte \"%1\" non si trova nell'immagine \"%2\"")
                           .arg(part.id, artworkName));
        part.placement = data.artwork->transformForElement(part.id) * toFrame;
        part.elementBounds = data.artwork->boundsOnElement(part.id);
        part.bounds = part.placement.mapRect(part.elementBounds);
        part.pivot =
            pr.has(QStringLiteral("pivot")) ? pr.pair(QStringLiteral("pivot")) : part.bounds.center();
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
            part.mouth = int(data.mouths.indexOf(mouth));
            if (part.mouth < 0)
                fail(path, QStringLiteral("la parte \"%1\" indica la bocca \"%2\", che non è in \"mouths\"")
                               .arg(part.id, mouth));
        }
        partIndex[part.id] = int(data.parts.size());
        data.parts.push_back(part);
    }
    // Drawing a group draws everything inside it, so a part inside another would show twice.
    for (const Part& part : data.parts) {
        for (const QString& ancestor : ids.at(part.id)) {
            if (partIndex.count(ancestor) != 0)
                fail(path, QStringLiteral("nell'immagine la parte \"%1\" si trova dentro la parte \"%2\", ma "
                                          "una parte non può contenerne un'altra")
                               .arg(part.id, ancestor));
        }
    }

    // Animations.
    const QJsonObject animations = root.object(QStringLiteral("animations"));
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        const QString where = QStringLiteral("animations.%1").arg(it.key());
        if (!it.value().isObject())
            fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(where));
        const Reader ar(path, it.value().toObject(), where);
        Animation anim;
        anim.name = it.key();
        if (data.findAnimation(anim.name) >= 0)
            fail(path, QStringLiteral("l'animazione \"%1\" è definita due volte (nei nomi maiuscole e "
                                      "minuscole non contano)")
                           .arg(anim.name));
        anim.duration = ar.number(QStringLiteral("duration"));
        if (anim.duration <= 0 || anim.duration > 60)
            ar.wrong(QStringLiteral("duration"),
                     QStringLiteral("un numero di secondi maggiore di 0 e non oltre 60"));
        const QJsonObject tracks = ar.object(QStringLiteral("tracks"));
        for (auto t = tracks.begin(); t != tracks.end(); ++t) {
            const auto pi = partIndex.find(t.key());
            if (pi == partIndex.end())
                fail(path, QStringLiteral("l'animazione \"%1\" muove \"%2\", che non è una parte")
                               .arg(anim.name, t.key()));
            const QString trackWhere = where + QStringLiteral(".tracks.") + t.key();
            if (!t.value().isArray() || t.value().toArray().isEmpty())
                fail(path,
                     QStringLiteral("il campo \"%1\" deve essere un elenco non vuoto di fotogrammi chiave")
                         .arg(trackWhere));
            Track track;
            track.part = pi->second;
            const QJsonArray keys = t.value().toArray();
            for (int k = 0; k < keys.size(); ++k) {
                const QString keyWhere = QStringLiteral("%1[%2]").arg(trackWhere).arg(k);
                if (!keys[k].isObject())
                    fail(path, QStringLiteral("il campo \"%1\" deve essere un oggetto").arg(keyWhere));
                const Reader kr(path, keys[k].toObject(), keyWhere);
                Keyframe key;
                key.t = kr.number(QStringLiteral("t"));
                if (!track.keys.empty() && key.t < track.keys.back().t)
                    fail(path,
                         QStringLiteral("i fotogrammi chiave di \"%1\" non sono in ordine di tempo \"t\"")
                             .arg(trackWhere));
                key.pose = readPose(kr);
                if (kr.has(QStringLiteral("ease"))) {
                    const QString ease = kr.string(QStringLiteral("ease"));
                    if (ease != QLatin1String("inOut") && ease != QLatin1String("linear"))
                        kr.wrong(QStringLiteral("ease"), QStringLiteral("\"inOut\" oppure \"linear\""));
                    key.easeInOut = ease == QLatin1String("inOut");
                }
                track.keys.push_back(key);
            }
            anim.tracks.push_back(std::move(track));
        }
        data.animations.push_back(std::move(anim));
    }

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

    if (root.has(QStringLiteral("voice"))) {
        const Reader vr(path, root.object(QStringLiteral("voice")), QStringLiteral("voice"));
        if (vr.has(QStringLiteral("language")))
            data.voice.language = vr.string(QStringLiteral("language"));
        data.voice.rate = int(std::lround(std::clamp(vr.number(QStringLiteral("rate"), 150), 80.0, 450.0)));
        data.voice.pitch = int(std::lround(std::clamp(vr.number(QStringLiteral("pitch"), 50), 0.0, 100.0)));
    }
    return data;
}

} // namespace agent
