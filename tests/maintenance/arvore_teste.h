// A small data tree in a temporary folder for the backup and restore tests:
//   <tmp>/ORBALISTRA/           GECE, CTUS (small dBASE III tables of noise)
//   <tmp>/ORBALISTRA/CONTABIL/  CGHP, company 0001 (CGSO, CGDR, a .bk1) and its year 2005
//                               (CGCF, CGPC, CGSC and the monthly files of months 01 to 06)
// DiretorioGeral and DiretorioDados point into it while the fixture lives.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

#include "core/estruturas.h"
#include "platform/ui/message_service.h"

class TArvoreTeste {
 public:
  TArvoreTeste();
  ~TArvoreTeste();

  QString Raiz() const { return dir_.path() + QStringLiteral("/ORBALISTRA/"); }
  QString Dados() const { return Raiz() + QStringLiteral("CONTABIL/"); }
  QString Tmp() const { return dir_.path() + u'/'; }
  // Every file below the root: path relative to the root -> bytes.
  static std::map<QString, QByteArray> Conteudo(const QString& raiz);
  static void Grava(const QString& arquivo, const QByteArray& bytes);
  // The catalogue the build ships (both files).
  static const aStru& Catalogo();

 private:
  QTemporaryDir dir_;
  QString geralAntes_, dadosAntes_;
};

// The boxes shown while it lives, their texts kept, each answered OK.
struct TCaixasVistas : platform::ui::Responder {
  QStringList textos;
  platform::ui::Responder* antes = platform::ui::SetResponder(this);
  ~TCaixasVistas() override { platform::ui::SetResponder(antes); }
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    textos << r.text;
    return {platform::ui::mrOk, {}};
  }
};

// Runs a command line through the shell; its exit status.
int Executa(const QString& comando, QString* saida = nullptr);
