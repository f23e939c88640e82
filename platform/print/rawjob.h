// Raw spooler jobs: bytes sent to a printer as they stand, without a driver (dot-matrix
// control codes). A job goes to a CUPS queue with the raw document format, or, when an output
// file is named, into that file (the destination tests read back).
//
// States: closed -> Open -> open -> StartPage -> in page -> EndPage -> open -> Close -> closed.
// Write is allowed only in a page; Close ends a page left open.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class TRawPrintJob {
 public:
  TRawPrintJob();
  ~TRawPrintJob();  // closes an open job
  TRawPrintJob(const TRawPrintJob&) = delete;
  TRawPrintJob& operator=(const TRawPrintJob&) = delete;

  // outputFile empty: a job on the CUPS queue printerName; else the file (printerName is then
  // only recorded). False when the queue or the file cannot take the job.
  bool Open(const QString& printerName, const QString& outputFile, const QString& documentName);
  bool StartPage();
  // True when every byte was taken; an empty buffer is a success that writes nothing.
  bool Write(const QByteArray& bytes);
  bool EndPage();
  // Ends the document: the job is handed to the printer (or the file closed). False when the
  // job was not open or could not be finished.
  bool Close();

  bool IsOpen() const;
  QString ErrorString() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString error_;
};

// Handle-style calls over TRawPrintJob, for callers written against them: a handle above 0,
// or -1 on failure; the others answer 1 or -1. FinalizaImpressaoRaw releases the handle.
int IniciaImpressaoRaw(const QString& printerName, const QString& outputFile = QString(),
                       const QString& documentName = QString());
int IniciaPaginaRaw(int handle);
int EnviaImpressoraRaw(int handle, const char* buffer, int count);
int FinalizaPaginaRaw(int handle);
int FinalizaImpressaoRaw(int handle);
