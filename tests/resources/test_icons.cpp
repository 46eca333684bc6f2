/*
 * Checks every icon resource in three passes, with one test case per picture. The first pass
 * parses the raw icon bytes: the header, the directory entries and the bitmap header of each
 * image, whose length must include its palette, its colour rows and its transparency mask. The
 * second pass decodes each image with Qt's reader and checks its size and the alpha at the centre
 * and the corners. A final test checks that the pointer's hot spot sits on the wand's tip.
 */
#include "icons.hpp"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ImageSpec {
    int size;
    int bitsPerPixel;
};

struct Picture {
    const char* name;
    QLatin1StringView path;
    std::vector<ImageSpec> images;
    // The window icon fills its square; the other pictures let their background show at the corners.
    bool filledSquare;
};

// Lets GoogleTest print a parameter by its name instead of dumping the struct's bytes in failure
// messages.
void PrintTo(const Picture& picture, std::ostream* os) {
    *os << picture.name;
}

const std::vector<Picture> pictures = {
    {"window_icon", icons::windowIcon, {{32, 24}}, true},
    {"pointer", icons::pointer, {{48, 8}}, false},
    {"face_smile", icons::faceSmile, {{32, 4}, {16, 4}}, false},
    {"face_straight", icons::faceStraight, {{32, 4}, {16, 4}}, false},
    {"face_laugh", icons::faceLaugh, {{32, 4}, {16, 4}}, false},
    {"no_entry", icons::noEntry, {{32, 4}, {16, 4}}, false},
};

// Bytes in one bitmap row: rows are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel) {
    // Worked example: a 32-pixel row at 4 bits is (128 + 31) / 32 * 4 = 16 bytes. Its 1-bit mask
    // row is (32 + 31) / 32 * 4 = 4 bytes. A 48-pixel mask row rounds 6 bytes up to 8.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

class IconFileTest : public ::testing::TestWithParam<Picture> {};

TEST_P(IconFileTest, DirectoryHoldsTheListedImagesEachWithAMask) {
    const Picture& picture = GetParam();
    QFile file(picture.path.toString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not among the resources";
    const QByteArray data = file.readAll();

    ASSERT_GE(data.size(), 6);
    EXPECT_EQ(u16(data, 0), 0);
    EXPECT_EQ(u16(data, 2), 1) << "not an icon (type 1)";
    // An assertion, not an expectation, because the loop below reads one 16-byte directory entry
    // per listed image.
    ASSERT_EQ(u16(data, 4), picture.images.size());
    // Makes sure the 6-byte header and the whole directory lie inside the data before any entry is
    // read; two images need 38 bytes.
    ASSERT_GE(data.size(), 6 + 16 * qsizetype(picture.images.size()));

    for (size_t i = 0; i < picture.images.size(); ++i) {
        const ImageSpec& spec = picture.images[i];
        SCOPED_TRACE("image " + std::to_string(i));
        const qsizetype entry = 6 + 16 * qsizetype(i);
        EXPECT_EQ(quint8(data[entry]), spec.size);
        EXPECT_EQ(quint8(data[entry + 1]), spec.size);
        // The colour-count byte holds 1 << bits for palettes under 8 bits, so 4 bits gives 16. At
        // 8 bits and above it is 0, since 256 does not fit in a byte.
        EXPECT_EQ(quint8(data[entry + 2]), spec.bitsPerPixel < 8 ? 1 << spec.bitsPerPixel : 0);
        EXPECT_EQ(u16(data, entry + 6), spec.bitsPerPixel);
        const quint32 length = u32(data, entry + 8);
        const quint32 offset = u32(data, entry + 12);
        // The image must lie wholly inside the file, and it must be at least 40 bytes long, so the
        // header reads below stay in range.
        ASSERT_LE(qsizetype(offset) + qsizetype(length), data.size());
        ASSERT_GE(length, 40u);

        // The image itself: a bitmap header whose height covers colour rows and mask rows.
        EXPECT_EQ(u32(data, offset), 40u);
        EXPECT_EQ(qint32(u32(data, offset + 4)), spec.size);
        // The height is doubled because the colour rows are followed by an equal number of mask
        // rows.
        EXPECT_EQ(qint32(u32(data, offset + 8)), 2 * spec.size);
        EXPECT_EQ(u16(data, offset + 12), 1);
        EXPECT_EQ(u16(data, offset + 14), spec.bitsPerPixel);
        EXPECT_EQ(u32(data, offset + 16), 0u) << "compressed";

        // Each palette entry takes 4 bytes, so 4 bits gives 16 entries and 64 bytes. At 24 bits
        // there is no palette.
        const int paletteBytes = spec.bitsPerPixel <= 8 ? 4 << spec.bitsPerPixel : 0;
        const int colourBytes = rowBytes(spec.size, spec.bitsPerPixel) * spec.size;
        const int maskBytes = rowBytes(spec.size, 1) * spec.size;
        // For a 32-pixel, 4-bit image: 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes. For the 32-pixel,
        // 24-bit window icon: 40 + 0 + 96 * 32 + 128 = 3240 bytes.
        EXPECT_EQ(length, quint32(40 + paletteBytes + colourBytes + maskBytes)) << "mask missing or cut";
    }
}

TEST_P(IconFileTest, QtReadsEveryImageAtItsSize) {
    const Picture& picture = GetParam();
    QImageReader reader(picture.path.toString());
    ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
    EXPECT_EQ(reader.format(), "ico");
    ASSERT_EQ(reader.imageCount(), int(picture.images.size()));

    for (size_t i = 0; i < picture.images.size(); ++i) {
        const int size = picture.images[i].size;
        SCOPED_TRACE("image " + std::to_string(i));
        ASSERT_TRUE(reader.jumpToImage(int(i)));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        EXPECT_EQ(image.size(), QSize(size, size));

        const int centre = size / 2;
        EXPECT_EQ(qAlpha(image.pixel(centre, centre)), 255);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)}) {
            // Opaque corners on a picture meant to show its background would mean its mask was
            // lost or inverted.
            EXPECT_EQ(qAlpha(image.pixel(corner)), picture.filledSquare ? 255 : 0)
                << "corner " << corner.x() << "," << corner.y();
        }
    }
}

// Names each case after its picture, so failures read like
// Pictures/IconFileTest.QtReadsEveryImageAtItsSize/pointer.
INSTANTIATE_TEST_SUITE_P(Pictures, IconFileTest, ::testing::ValuesIn(pictures),
                         [](const auto& info) { return std::string(info.param.name); });

// The hot spot must sit on the picture's outermost point towards the top left,
// or clicks would land away from where the wand seems to point.
TEST(PointerPicture, HotSpotIsTheTipOfTheWand) {
    const QImage image(icons::pointer.toString());
    ASSERT_FALSE(image.isNull());
    const QPoint hot = icons::pointerHotSpot;
    ASSERT_TRUE(image.rect().contains(hot));
    EXPECT_EQ(qAlpha(image.pixel(hot)), 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x + y < hot.x() + hot.y()) {
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << "opaque beyond the tip at " << x << "," << y;
            }
}

} // namespace
