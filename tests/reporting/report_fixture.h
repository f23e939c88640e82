// A small journal-like report over a list dataset: page header with the page number, a
// month group with its footer total, detail lines with accented histories, a summary.
// Shared by the text export, direct print and CUPS tests.
#pragma once

#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/report.h"

#include <memory>

struct FixtureReport {
  std::unique_ptr<TListDataSet> ds = std::make_unique<TListDataSet>();
  TReport r;
  int cw = 0, lh = 0;

  FixtureReport() {
    ds->SetName(QStringLiteral("qryLanc"));
    ds->FieldDefs().Add(QStringLiteral("MES"), ftString, 2);
    ds->FieldDefs().Add(QStringLiteral("CONTA"), ftString, 8);
    ds->FieldDefs().Add(QStringLiteral("HIST"), ftString, 40);
    ds->FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
    ds->Open();
    const struct {
      const char *mes, *conta, *hist;
      double valor;
    } rows[] = {{"01", "1110001", "Saldo de abertura", 1500.0},
                {"01", "1120003", "Pagamento de água e luz", -230.45},
                {"01", "3110001", "Receita de serviços § 2º", 12345.67},
                {"02", "1110001", "Transferência à filial", 800.0},
                {"02", "4110002", "Manutenção da impressora", 99.9},
                {"02", "4110003", "Depreciação de máquinas", 1234567.8}};
    for (const auto& row : rows)
      ds->AppendRecord({QString::fromUtf8(row.mes), QString::fromUtf8(row.conta),
                        QString::fromUtf8(row.hist), row.valor});

    r.Title = QStringLiteral("Diário");
    r.Font = QFont(QStringLiteral("Courier New"), 10);
    r.Page.Paper = TPaperSize::Custom;
    r.Page.CustomWidth = 2100;
    r.Page.CustomHeight = 1000;
    r.DataSet = ds.get();
    cw = r.TextWidth(r.Font, QStringLiteral("W"));
    lh = r.LineHeight(r.Font);

    TRBand* ph = r.AddBand(TRBandType::PageHeader, QStringLiteral("ph"));
    ph->Height = 2 * lh;
    Text<TRLabel>(ph, QStringLiteral("lblTitulo"), 0, 40)->Caption =
        QStringLiteral("D I A R I O    G E R A L");
    auto* folha = Text<TRSysData>(ph, QStringLiteral("lblFolha"), 50, 15, TTextAlign::Right);
    folha->Text = QStringLiteral("FOLHA: ");

    TRGroup* g = r.AddGroup(QStringLiteral("gMes"), QStringLiteral("MES"));
    g->Height = lh;
    g->ForceNewPage = true;
    Text<TRExpr>(g, QStringLiteral("xMes"), 0, 20)->SetExpression(QStringLiteral("'Mês ' + MES"));

    TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
    detail->Height = lh;
    Field(detail, QStringLiteral("CONTA"), 0, 9, TTextAlign::Left, QString());
    Field(detail, QStringLiteral("HIST"), 10, 40, TTextAlign::Left, QString());
    Field(detail, QStringLiteral("VALOR"), 51, 14, TTextAlign::Right,
          QStringLiteral("#,##0.00;(#,##0.00)"));

    TRBand* foot = r.AddBand(TRBandType::GroupFooter, QStringLiteral("fMes"));
    foot->Height = lh;
    g->FooterBand = foot;
    auto* soma = Text<TRExpr>(foot, QStringLiteral("xSoma"), 51, 14, TTextAlign::Right);
    soma->SetExpression(QStringLiteral("SUM(VALOR)"));
    soma->Mask = QStringLiteral("#,##0.00;(#,##0.00)");
    soma->ResetAfterPrint = true;
    Text<TRLabel>(foot, QStringLiteral("lblSoma"), 30, 20)->Caption =
        QStringLiteral("Total do mês");

    TRBand* summary = r.AddBand(TRBandType::Summary, QStringLiteral("summary"));
    summary->Height = lh;
    Text<TRLabel>(summary, QStringLiteral("lblFim"), 0, 30)->Caption =
        QStringLiteral("Fim do relatório");
  }

  template <class T>
  T* Text(TRBand* band, const QString& name, int column, int width,
          TTextAlign align = TTextAlign::Left) {
    auto* item = band->Add<T>(name);
    item->Left = column * cw;
    item->Width = width * cw;
    item->Height = lh;
    item->Alignment = align;
    return item;
  }
  void Field(TRBand* band, const QString& field, int column, int width, TTextAlign align,
             const QString& mask) {
    auto* item = Text<TRDBText>(band, field, column, width, align);
    item->DataSet = ds.get();
    item->DataField = field;
    item->Mask = mask;
  }
};
