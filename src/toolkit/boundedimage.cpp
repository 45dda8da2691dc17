#include "toolkit/boundedimage.h"

#include <QImageReader>

#include <algorithm>

namespace toolkit {
namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

class AllocationLimit final {
public:
    explicit AllocationLimit(int megabytes)
        : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int m_previous;
};

} // namespace

qint64 decodedBytes(QSize size, QImage::Format format)
{
    if (!size.isValid())
        return 0;
    const int bits = format == QImage::Format_Invalid ? 32 : std::max(int(QImage::toPixelFormat(format).bitsPerPixel()), 1);
    const qint64 bytesPerLine = (qint64(size.width()) * bits + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

QImage readBoundedImage(QImageReader& reader, qint64 maxBytes)
{
    // Decoders may hand out 32 bits a pixel whatever the header's format says.
    const qint64 announced = std::max(decodedBytes(reader.size(), reader.imageFormat()),
        decodedBytes(reader.size(), QImage::Format_ARGB32));
    const qint64 limit = std::clamp(announced, kMegabyte, std::max(maxBytes, kMegabyte));
    const AllocationLimit scoped(int((limit + kMegabyte - 1) / kMegabyte));
    QImage image = reader.read();
    if (image.sizeInBytes() > limit)
        return {};
    return image;
}

} // namespace toolkit
