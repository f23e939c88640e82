#include "registers/empresas_rel.h"

#include <QDir>
#include <QFileInfo>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "registers/empresas.h"
#include "registers/empresas_lookup.h"

namespace {

QString V(TDataSet& t, const char* campo) {
  TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// "Label: value" pieces of one line; empty values keep their label so the columns line up.
QString Linha(std::initializer_list<std::pair<const char*, QString>> partes) {
  QStringList l;
  for (const auto& [rotulo, valor] : partes) l << QString::fromUtf8(rotulo) + QStringLiteral(": ") + valor;
  return QStringLiteral("   ") + l.join(QStringLiteral("   "));
}

QString Mascara(const QString& valor, const QString& mascara) {
  if (valor.isEmpty()) return valor;
  QString r;
  int i = 0;
  for (QChar c : mascara) {
    if (i >= valor.size()) break;
    r += c == QLatin1Char('9') ? valor.at(i++) : c;
  }
  return r + valor.mid(i);
}

void Socios(const QString& empresa, QStringList& linhas) {
  linhas << QStringLiteral("   SOCIOS");
  if (!ExisteTabela(PastaEmpresa(DiretorioDados, empresa) + QStringLiteral("CGSO.DBF")))
    return;
  TZrTable cgso, gesr;
  if (!AbreArquivo(cgso, QStringLiteral("CGSO"), empresa, QString(), QString(), false, false,
                   true) ||
      !AbreArquivo(gesr, QStringLiteral("GESR"), QString(), QString(), QString(), true, false,
                   true))
    return;
  for (cgso.First(); !cgso.Eof(); cgso.Next()) {
    const QString codigo = V(cgso, "CODIGO");
    const bool achou = gesr.Locate(QStringLiteral("CODIGO"), codigo, {});
    linhas << QStringLiteral("      %1  %2  %3")
                  .arg(codigo, (achou ? V(gesr, "NOME") : QString()).leftJustified(30),
                       achou ? V(gesr, "QUALIFICA") : QString());
  }
}

}  // namespace

QStringList LinhasEmpresaRelatorio(TDataSet& t, const TSecoesEmpresa& s) {
  QStringList l;
  l << QStringLiteral("%1 - %2   Ano: %3").arg(V(t, "CODIGO"), V(t, "NOME"), V(t, "ANOCTB"));
  if (s.Cadastrais) {
    l << Linha({{"Nome reduzido", V(t, "NOME_RED")}});
    l << Linha({{"Endereço", V(t, "ENDERECO")}, {"Nº", V(t, "NUMERO")},
                {"Compl.", V(t, "COMPLEM")}, {"Bairro", V(t, "BAIRRO")}});
    l << Linha({{"Cidade", TextoCidade(V(t, "COD_MUN"))},
                {"CEP", Mascara(V(t, "CEP"), QStringLiteral("99.999-999"))},
                {"Distrito", V(t, "DISTRITO")}, {"Subdistrito", V(t, "SUB_DIST")}});
    l << Linha({{"Fone", (V(t, "DDD").isEmpty() ? QString() : "(" + V(t, "DDD") + ") ") +
                              V(t, "TELEFONE")},
                {"Fax", V(t, "FAX")}, {"E-mail", V(t, "E_MAIL")}});
  }
  if (s.Complementares) {
    const QString contador = V(t, "CONTADOR");
    l << Linha({{"Contador", contador.isEmpty() ? QString()
                                                : contador + " - " + NomeResponsavel(contador)}});
    const QString doc = V(t, "NUM_DOC");
    l << Linha({{"Documento", TextoDaLista(ListaTipoDocumento(), V(t, "TIPO_DOC")) + " " +
                                  (doc.isEmpty() ? QString() : FormataDocumento(doc, false))},
                {"Insc. estadual", V(t, "INSC_EST")},
                {"Insc. municipal", V(t, "INSC_MUN")}});
    l << Linha({{"Simples", TextoDaLista(ListaSimples(), V(t, "SIMPLES"))},
                {"CNAE", Mascara(V(t, "CNAE"), QStringLiteral("9999-9/99"))}});
  }
  if (s.Contabeis) {
    l << Linha({{"Diário", V(t, "DIARIO_LVR") + "/" + V(t, "DIARIO_PAG")},
                {"Razão", V(t, "RAZAO_LVR") + "/" + V(t, "RAZAO_PAG")},
                {"Caixa", V(t, "CG_CX_LVR") + "/" + V(t, "CG_CX_PAG")},
                {"Lalur", V(t, "LALUR_LVR") + "/" + V(t, "LALUR_PAG")}});
    l << Linha({{"Entidade", TextoDaLista(ListaTipoEntidade(), V(t, "TIPO_ENT"))},
                {"Terceiro setor", TextoDaLista(ListaTerceiroSetor(), V(t, "TERC_SETOR"))}});
    l << Linha({{"Histórico padrão", TextoDaLista(ListaTipoHistorico(), V(t, "TIPO_HIST"))},
                {"Grupo lanç. padrão", V(t, "GRUPOLP")}});
  }
  if (s.Socios) Socios(V(t, "CODIGO"), l);
  return l;
}

void AdicionaEmpresas(TReport& relatorio, TDataSet& gece, const TSecoesEmpresa& secoes) {
  TRBand* detalhe = relatorio.FindBand(QStringLiteral("bndDetalhe"));
  if (!detalhe) detalhe = relatorio.AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  auto* texto = detalhe->Add<TRLabel>(QStringLiteral("lblEmpresa"));
  texto->Width = relatorio.Page.Width() - relatorio.Page.LeftMargin - relatorio.Page.RightMargin;
  texto->Height = detalhe->Height;
  texto->AutoStretch = true;
  texto->OnPrint = [&gece, secoes](TRTextItem&, QString& t) {
    t = LinhasEmpresaRelatorio(gece, secoes).join(QLatin1Char('\n'));
  };
}
