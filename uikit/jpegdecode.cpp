#include "uikit/jpegdecode.h"

#include <QByteArray>
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's default error handler ends the process; ours jumps back to the decode call.
struct ErrorManager {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr) {}  // warnings stay quiet

// A header may ask for 65500 x 65500 pixels in a few bytes, and a progressive file may hold
// thousands of tiny scans that each walk the whole picture: work and memory are bounded by
// what the file can really hold. Pictures up to kCheapPixels are always decoded; above that a
// file must bring at least one byte per kPixelsPerByte pixels (far denser than any real
// picture, a plain black one included).
constexpr uint64_t kCheapPixels = uint64_t(1) << 20;
constexpr uint64_t kPixelsPerByte = 1024;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
constexpr int kMaxScans = 200;

bool TooLarge(const jpeg_decompress_struct& cinfo, unsigned long size) {
  const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
  return pixels > kMaxPixels || (pixels > kCheapPixels && pixels / kPixelsPerByte > size);
}

void Refuse(j_common_ptr cinfo, const char* why) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "%s", why);
  std::longjmp(err->jump, 1);
}

void CountScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) Refuse(cinfo, "Too many scans");
}

// Everything that must survive a longjmp lives here, outside the frame that calls setjmp.
struct Job {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int components = 0;
  bool cmyk = false;
  bool adobeInverted = false;
};

// Only trivially destructible locals here: a longjmp out of libjpeg skips this frame's end.
bool Run(Job& job, const unsigned char* data, unsigned long size) {
  job.cinfo.err = jpeg_std_error(&job.err.pub);
  job.err.pub.error_exit = ErrorExit;
  job.err.pub.output_message = OutputMessage;
  if (setjmp(job.err.jump)) {
    jpeg_destroy_decompress(&job.cinfo);
    return false;
  }
  jpeg_create_decompress(&job.cinfo);
  job.err.progress.progress_monitor = CountScans;
  job.cinfo.progress = &job.err.progress;
  jpeg_mem_src(&job.cinfo, data, size);
  jpeg_read_header(&job.cinfo, TRUE);
  if (TooLarge(job.cinfo, size)) Refuse(reinterpret_cast<j_common_ptr>(&job.cinfo), "Image too large");
  job.cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
  job.adobeInverted = job.cinfo.saw_Adobe_marker;
  job.cinfo.out_color_space = job.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&job.cinfo);
  job.width = static_cast<int>(job.cinfo.output_width);
  job.height = static_cast<int>(job.cinfo.output_height);
  job.components = job.cinfo.output_components;
  job.pixels.resize(static_cast<size_t>(job.width) * job.height * job.components);
  while (job.cinfo.output_scanline < job.cinfo.output_height) {
    JSAMPROW row = job.pixels.data() +
                   static_cast<size_t>(job.cinfo.output_scanline) * job.width * job.components;
    jpeg_read_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&job.cinfo);
  jpeg_destroy_decompress(&job.cinfo);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes, QString* error) {
  auto job = std::make_unique<Job>();
  if (bytes.isEmpty() || !Run(*job, reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<unsigned long>(bytes.size()))) {
    if (error)
      *error = bytes.isEmpty() ? QStringLiteral("Empty input file")
                               : QString::fromLocal8Bit(job->err.message);
    return QImage();
  }
  QImage image(job->width, job->height, QImage::Format_RGB32);
  if (image.isNull()) {
    if (error) *error = QStringLiteral("Image too large");
    return QImage();
  }
  for (int y = 0; y < job->height; ++y) {
    const uint8_t* src = job->pixels.data() + static_cast<size_t>(y) * job->width * job->components;
    QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < job->width; ++x, src += job->components) {
      if (job->components == 4) {
        // Adobe's CMYK JPEGs store the inks inverted.
        int c = src[0], m = src[1], yy = src[2], k = src[3];
        if (!job->adobeInverted) {
          c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        }
        dst[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
      } else {
        dst[x] = qRgb(src[0], src[1], src[2]);
      }
    }
  }
  if (error) error->clear();
  return image;
}

QImage LoadJpegFile(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return QImage();
  }
  return DecodeJpeg(file.readAll(), error);
}
