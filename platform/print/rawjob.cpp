#include "platform/print/rawjob.h"

#include <cups/cups.h>
#include <QFile>
#include <map>

struct TRawPrintJob::Impl {
  enum class State { Open, InPage };
  State state = State::Open;
  std::unique_ptr<QFile> file;  // file destination
  QByteArray queue;             // CUPS destination
  int jobId = 0;
};

TRawPrintJob::TRawPrintJob() = default;

TRawPrintJob::~TRawPrintJob() {
  if (d_) Close();
}

bool TRawPrintJob::IsOpen() const {
  return d_ != nullptr;
}

bool TRawPrintJob::Open(const QString& printerName, const QString& outputFile,
                        const QString& documentName) {
  if (d_) {
    error_ = QStringLiteral("job already open");
    return false;
  }
  auto d = std::make_unique<Impl>();
  if (!outputFile.isEmpty()) {
    d->file = std::make_unique<QFile>(outputFile);
    if (!d->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      error_ = d->file->errorString();
      return false;
    }
  } else {
    if (printerName.isEmpty()) {
      error_ = QStringLiteral("no printer");
      return false;
    }
    d->queue = printerName.toUtf8();
    const QByteArray title =
        (documentName.isEmpty() ? QStringLiteral("relatorio") : documentName).toUtf8();
    d->jobId =
        cupsCreateJob(CUPS_HTTP_DEFAULT, d->queue.constData(), title.constData(), 0, nullptr);
    if (d->jobId <= 0) {
      error_ = QString::fromUtf8(cupsLastErrorString());
      return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, d->queue.constData(), d->jobId, title.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      error_ = QString::fromUtf8(cupsLastErrorString());
      cupsCancelJob(d->queue.constData(), d->jobId);
      return false;
    }
  }
  d_ = std::move(d);
  error_.clear();
  return true;
}

bool TRawPrintJob::StartPage() {
  if (!d_ || d_->state != Impl::State::Open) return false;
  d_->state = Impl::State::InPage;
  return true;
}

bool TRawPrintJob::Write(const QByteArray& bytes) {
  if (!d_ || d_->state != Impl::State::InPage) return false;
  if (bytes.isEmpty()) return true;
  if (d_->file) {
    if (d_->file->write(bytes) == bytes.size()) return true;
    error_ = d_->file->errorString();
    return false;
  }
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
      HTTP_STATUS_CONTINUE)
    return true;
  error_ = QString::fromUtf8(cupsLastErrorString());
  return false;
}

bool TRawPrintJob::EndPage() {
  if (!d_ || d_->state != Impl::State::InPage) return false;
  d_->state = Impl::State::Open;
  return true;
}

bool TRawPrintJob::Close() {
  if (!d_) return false;
  std::unique_ptr<Impl> d = std::move(d_);
  if (d->file) {
    const bool ok = d->file->flush();
    d->file->close();
    if (!ok) error_ = d->file->errorString();
    return ok;
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, d->queue.constData()) > IPP_STATUS_OK_CONFLICTING) {
    error_ = QString::fromUtf8(cupsLastErrorString());
    cupsCancelJob(d->queue.constData(), d->jobId);
    return false;
  }
  return true;
}

namespace {

// One thread prints; the handles live here until FinalizaImpressaoRaw.
std::map<int, std::unique_ptr<TRawPrintJob>>& Jobs() {
  static std::map<int, std::unique_ptr<TRawPrintJob>> jobs;
  return jobs;
}

TRawPrintJob* JobOf(int handle) {
  auto it = Jobs().find(handle);
  return it == Jobs().end() ? nullptr : it->second.get();
}

}  // namespace

int IniciaImpressaoRaw(const QString& printerName, const QString& outputFile,
                       const QString& documentName) {
  static int lastHandle = 0;
  auto job = std::make_unique<TRawPrintJob>();
  if (!job->Open(printerName, outputFile, documentName)) return -1;
  const int handle = ++lastHandle;
  Jobs()[handle] = std::move(job);
  return handle;
}

int IniciaPaginaRaw(int handle) {
  TRawPrintJob* job = JobOf(handle);
  return job && job->StartPage() ? 1 : -1;
}

int EnviaImpressoraRaw(int handle, const char* buffer, int count) {
  TRawPrintJob* job = JobOf(handle);
  if (!job || count < 0 || (count > 0 && !buffer)) return -1;
  return job->Write(QByteArray::fromRawData(buffer, count)) ? 1 : -1;
}

int FinalizaPaginaRaw(int handle) {
  TRawPrintJob* job = JobOf(handle);
  return job && job->EndPage() ? 1 : -1;
}

int FinalizaImpressaoRaw(int handle) {
  auto it = Jobs().find(handle);
  if (it == Jobs().end()) return -1;
  std::unique_ptr<TRawPrintJob> job = std::move(it->second);
  Jobs().erase(it);
  return job->Close() ? 1 : -1;
}
