#pragma once

#include <QImage>

class QImageReader;

namespace toolkit {

// Decodes the reader's picture taking at most the memory its header announces (at least a
// megabyte, at most maxBytes): a header that understates the picture (a GIF whose screen is
// larger than its first frame, an icon whose entry hides a larger embedded picture) gives a
// null picture instead of a large one. The decoders' allocation limit is the whole process's,
// so it is set for this one read and put back afterwards.
QImage readBoundedImage(QImageReader& reader, qint64 maxBytes);

// What a picture of that size and format takes decoded; 32 bits a pixel where the format is
// not known.
qint64 decodedBytes(QSize size, QImage::Format format);

} // namespace toolkit
