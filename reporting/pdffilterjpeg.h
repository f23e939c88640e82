// JPEG encoding of the PDF export's pictures through libjpeg.
#pragma once

#include <QByteArray>

class QImage;

// The picture as a baseline JPEG of 8-bit RGB at quality (1 to 100); empty when the picture
// is null or libjpeg fails (its fatal errors return here instead of ending the program).
QByteArray EncodeJpeg(const QImage& image, int quality);
