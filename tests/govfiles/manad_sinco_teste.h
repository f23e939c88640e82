// The closing-ready test books with what the MANAD and SINCO files read besides them: the
// company's city, an accountant (0001) and a technical responsible (0002) in GESR, the
// partner 0001 in CGSO, and helpers to read a generated file's lines.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "core/dmmain.h"
#include "govfiles/manad.h"
#include "reporting/funcexport.h"
#include "tests/journal/encerramento_teste.h"

class TManadSincoTeste : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    // The dialogs read the company list through the data module.
    if (!dmMain) dm_ = std::make_unique<TdmMain>();
    Geral("GECD", {"CODIGO", "NOME", "UF"}, {"3550308", "SAO PAULO", "SP"});
    {
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
      ASSERT_TRUE(t.LocalizaChave({livro::kEmpresa}));
      t.Edit();
      t.FieldByName("COD_MUN")->SetAsString("3550308");
      t.FieldByName("NUM_DOC")->SetAsString("11222333000181");
      t.FieldByName("TIPO_DOC")->SetAsString("0");
      t.FieldByName("INSC_EST")->SetAsString("123.456.789.110");
      t.Post();
    }
    Geral("GESR", {"CODIGO", "NOME", "TIPO_DOC", "NUM_DOC", "CRC", "COD_MUN", "DDD", "TELEFONE", "CONTADOR", "RESP"},
          {"0001", "CONTADOR TESTE", "1", "11144477735", "SP123", "3550308", "11", "5555", "1", "0"});
    Geral("GESR", {"CODIGO", "NOME", "TIPO_DOC", "NUM_DOC", "COD_MUN", "CONTADOR", "RESP"},
          {"0002", "RESPONSAVEL|TESTE", "1", "52998224725", "3550308", "0", "1"});
    TZrTable so;
    ASSERT_TRUE(AbreArquivo(so, "CGSO", livro::kEmpresa, "", "", false, false, true));
    so.Append();
    so.FieldByName("CODIGO")->SetAsString("0001");
    so.Post();
  }

  void Geral(const QString& arquivo, const QStringList& campos, const QStringList& valores) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, "", "", "", true, false, true));
    t.Append();
    for (int i = 0; i < campos.size(); ++i) t.FieldByName(campos[i])->SetAsString(valores[i]);
    t.Post();
  }

  // An entry of the month with its own document, history code and text.
  void PostaHist(int mes, const QString& lanc, const QString& deb, const QString& cred, qint64 centavos,
                 const QString& hist, const QString& codHist = "00000") {
    auto m = AbreMes(mes);
    TGravacaoLancamento g = Novo(lanc, lanc, deb, cred, Reais(centavos), 10, codHist, hist);
    g.Lancamento.DATA = QDate(2025, mes, 10);
    // some cases add entries to books already closed
    livro::ComEncerramentoAfastado([&] { GravaLancamento(*m, g); });
  }

  // The file's lines without CR LF; every line must end in CR LF.
  static QStringList Linhas(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.isEmpty() || b.endsWith("\r\n")) << arquivo.toStdString();
    QStringList l;
    for (const QByteArray& x : b.split('\n'))
      if (!x.isEmpty()) {
        EXPECT_TRUE(x.endsWith('\r')) << arquivo.toStdString();
        l << FromAnsi(x.chopped(1));
      }
    return l;
  }

  // The options of either file (TOpcoesManad, TOpcoesSinco) for the test company and year.
  template <class TOpcoes>
  static TOpcoes OpcoesDoPeriodo(int ini, int fim, manadsinco::TEncerramento e) {
    TOpcoes o;
    o.Empresa = livro::kEmpresa;
    o.Ano = livro::kAno;
    o.MesInicial = ini;
    o.MesFinal = fim;
    o.Encerramento = e;
    return o;
  }

  QTemporaryDir saida;
  std::unique_ptr<TdmMain> dm_;
};
