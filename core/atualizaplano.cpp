#include "core/atualizaplano.h"

#include "core/contas.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"

#include <algorithm>

QString ConverteMascaraAntiga(const QString& mascara) {
  const QString m = mascara.trimmed();
  // The edit mask has "\." between levels, or at least the ";0;_" suffix when the dot
  // option is off; only a mask with neither is in the old form.
  if (m.isEmpty() || m.contains(QLatin1String("\\.")) || m.contains(QLatin1Char(';')))
    return mascara;
  QString nova = m;
  nova.replace(QLatin1Char('0'), QLatin1Char('9'));
  nova.replace(QLatin1Char('.'), QLatin1String("\\."));
  return nova + QStringLiteral(";0;_");
}

void AtualizaCGCF(TZrTable& tabela) {
  // Every record is converted: whichever one the opening keeps as the most complete holds
  // the new form. No record: nothing configured, nothing to convert.
  TField* campo = tabela.FieldByName(QStringLiteral("CTAMASCARA"));
  for (tabela.First(); !tabela.Eof(); tabela.Next()) {
    const QString atual = campo->AsString();
    const QString nova = ConverteMascaraAntiga(atual);
    if (nova == atual) continue;
    try {
      tabela.Edit();
      campo->SetAsString(nova);
      tabela.Post();
    } catch (const std::exception&) {
      if (tabela.State() != dsBrowse) tabela.Cancel();
      platform::ui::MessageBox(QStringLiteral("Erro na conversão da máscara da conta.\r"
                                              "Confirme alteração no módulo de configuração de "
                                              "contas"),
                               QStringLiteral("Atenção"), platform::ui::MB_OK);
      return;
    }
  }
}

void AtualizaGrausCGPC(TZrTable& tabela) {
  TField* grau = tabela.FindField(QStringLiteral("GRAU"));
  if (!grau) return;
  // The levels follow the configuration of the table's own year.
  TZrTable cgcf;
  bool zeroEGrau = false;
  TDigitosGrau digitos;
  if (AbreArquivo(cgcf, QStringLiteral("CGCF"), tabela.ZREmpCodigo(), tabela.ZREmp_Ano(), {},
                  false, false, true) &&
      !cgcf.IsEmpty()) {
    cgcf.First();
    zeroEGrau = LeZeroEGrau(cgcf.FieldByName(QStringLiteral("ZEROEGRAU"))->AsString());
    for (int i = 1; i <= kMaxGrausConta; ++i) {
      TField* f = cgcf.FindField(QStringLiteral("DIG_G") + QString::number(i));
      digitos[i] = f && !f->IsNull() ? std::max(0, f->AsString().trimmed().toInt()) : 0;
    }
  }
  cgcf.Close();
  TField* codigo = tabela.FieldByName(QStringLiteral("CODIGO"));
  for (tabela.First(); !tabela.Eof(); tabela.Next()) {
    tabela.Edit();
    grau->SetAsString(
        PreencheZeros(GrauConta(codigo->AsString().trimmed(), zeroEGrau, digitos), 2, true));
    tabela.Post();
  }
}

void RegistraAtualizacoesPlano() {
  auto registra = [](const QString& codigo, TRotinaReestrutura rotina) {
    for (const TRotinaReestruturaItem& r : RotinasReestrutura)
      if (r.Codigo == codigo) return;
    RotinasReestrutura.push_back({codigo, std::move(rotina)});
  };
  registra(QStringLiteral("CGCF"), &AtualizaCGCF);
  registra(QStringLiteral("CGPC"), &AtualizaGrausCGPC);
}
