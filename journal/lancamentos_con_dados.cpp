// The browse's pieces that need no window: the month lock in CGLM and the texts it shows.
#include <QStringList>

#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dberrors.h"
#include "journal/lancamentos_con.h"
#include "journal/tabelas.h"

namespace {

constexpr char kMES[] = "MES";
constexpr char kSITUACAO[] = "SITUACAO";
constexpr char kBloqueado[] = "B";

void AbreCGLM(TZrTable& cglm, const QString& empresa, const QString& ano) {
  // The table component has told the user why it could not open.
  if (!AbreArquivo(cglm, QStringLiteral("CGLM"), empresa, ano, {}, false, false, true))
    throw EAbort();
  cglm.SetIndexName(QStringLiteral("CGLMA"));
}

}  // namespace

bool MesBloqueado(const QString& empresa, const QString& ano, const QString& mes) {
  TZrTable cglm;
  AbreCGLM(cglm, empresa, ano);
  return cglm.FindKey({mes}) && !cglm.FieldByName(kSITUACAO)->AsString().trimmed().isEmpty();
}

void DefineSituacaoMes(const QString& empresa, const QString& ano, const QString& mes,
                       bool bloqueia) {
  TZrTable cglm;
  AbreCGLM(cglm, empresa, ano);
  if (cglm.FindKey({mes})) {
    cglm.Edit();  // takes the record lock: another station's change is not lost
  } else {
    cglm.Append();
    cglm.FieldByName(kMES)->SetAsString(mes);
  }
  cglm.FieldByName(kSITUACAO)->SetAsString(bloqueia ? QString::fromLatin1(kBloqueado) : QString());
  cglm.Post();
}

QString TagOrdemColuna(const QString& campo) {
  static const struct {
    const char* campo;
    const char* tag;
  } kOrdens[] = {
      {CGLA::DOC, CGLA::TagDoc},         {CGLA::LANC, CGLA::TagLanc},
      {CGLA::DATA, CGLA::TagData},       {CGLA::LANC_PAD, CGLA::TagLancPad},
      {CGLA::DEB, CGLA::TagDeb},         {CGLA::CRED, CGLA::TagCred},
      {CGLA::VALOR, CGLA::TagValor},     {CGLA::CODHIST, CGLA::TagCodHist},
  };
  for (const auto& o : kOrdens)
    if (campo.compare(QLatin1String(o.campo), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(o.tag);
  return {};
}

QString TextoReduzido(const QString& acesso, const QString& auxiliar) {
  if (acesso.trimmed().isEmpty()) return {};
  if (!auxiliar.trimmed().isEmpty())
    return QStringLiteral("- ") + acesso + QLatin1Char('.') + auxiliar;
  return QStringLiteral("- ") + acesso;
}

QString TextoComplementoLanc(const QString& hist) {
  if (hist.trimmed().length() <= 60) return hist;
  return hist.left(60) + QStringLiteral("...");
}

QString ItemMes(int mes) {
  return PreencheZeros(mes, 2, true) + QStringLiteral(" - ") + NomeMes(mes);
}
