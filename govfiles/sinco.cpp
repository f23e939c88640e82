#include "govfiles/sinco.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <cstdlib>

#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "reporting/funcexport.h"

using namespace manadsinco;

namespace {

QString TextoSinco(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f ? f->AsString().trimmed() : QString();
}

QString DataSinco(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  if (!f || f->IsNull() || !f->AsDate().isValid()) return Espacos(8);
  return f->AsDate().toString(QStringLiteral("ddMMyyyy"));
}

qint64 CentavosSinco(const TZrTable& t, const char* campo) {
  const TField* f = t.FindField(QString::fromLatin1(campo));
  return f && !f->IsNull() ? Centavos(f->AsFloat()) : 0;
}

// Writes the lines the body produces to a temporary file that takes the name only when the
// body succeeds; exceptions of the body fail the step.
bool EscreveArquivoSinco(const QString& nome, const std::function<bool(const std::function<void(const QString&)>&)>& corpo) {
  QSaveFile f(nome);
  if (!f.open(QIODevice::WriteOnly)) return false;
  bool ok = false;
  try {
    ok = corpo([&f](const QString& linha) {
      const QByteArray b = ToAnsi(linha) + "\r\n";
      if (f.write(b) != b.size()) throw EInOutError("Erro de gravação no arquivo SINCO.");
    });
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

// Rule A (balance before the month) and rule B (balance after it).
QChar IndicadorInicialSinco(const QString& grupo, qint64 v) {
  if (grupo == QLatin1String("1") || grupo == QLatin1String("4") || grupo == QLatin1String("5"))
    return v >= 0 ? u'D' : u'C';
  return v > 0 ? u'C' : u'D';
}
QChar IndicadorFinalSinco(const QString& grupo, qint64 v) {
  if (grupo == QLatin1String("2") || grupo == QLatin1String("3")) return v >= 0 ? u'C' : u'D';
  return v > 0 ? u'D' : u'C';
}

}  // namespace

QString CampoTextoSinco(const QString& texto, int largura) {
  return PreencheDireita(SemControles(texto), largura, QLatin1Char(' '));
}

QString CampoNumeroSinco(qint64 valor, int largura) {
  return PreencheZeros(std::llabs(valor), largura, true);
}

QString PastaTrabalhoSinco(const TOpcoesSinco& o) {
  if (!o.Pasta.isEmpty()) return o.Pasta;
  return qEnvironmentVariable("TEMP", QDir::tempPath());
}

TArquivosSinco NomesArquivosSinco(const TOpcoesSinco& o) {
  const QDir p(PastaTrabalhoSinco(o));
  const QString mm = TextoMes(o.MesInicial);
  return {p.filePath(QStringLiteral("SM%1_%2.TXT").arg(o.Empresa, mm)),
          p.filePath(QStringLiteral("LC%1_%2.TXT").arg(o.Empresa, mm)),
          p.filePath(QStringLiteral("CB%1_%2.TXT").arg(o.Empresa, o.Ano)),
          p.filePath(QStringLiteral("PC%1_%2.TXT").arg(o.Empresa, mm))};
}

TGeradorSinco::TGeradorSinco(TOpcoesSinco opcoes, TAvisosGeracao avisos)
    : o_(std::move(opcoes)), avisos_(std::move(avisos)), arquivos_(NomesArquivosSinco(o_)) {}

void TGeradorSinco::Mensagem(const QString& titulo, const QString& texto) {
  if (avisos_.Mensagem) avisos_.Mensagem(titulo, texto);
}

bool TGeradorSinco::CarregaPlano() {
  if (!codigosPlano_.empty()) return true;
  TZrTable pc;
  if (!AbreExistente(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) ||
      !CarregaOpcoesPlano(o_.Empresa, o_.Ano, plano_))
    return false;
  Percorre(pc, [this](TZrTable& t) {
    codigosPlano_.insert(TextoSinco(t, "CODIGO"));
    return true;
  });
  return true;
}

void TGeradorSinco::AdicionaComSuperiores(const QString& codigo) {
  // A code once expanded brings the same superiors again.
  if (!expandidas_.insert(codigo).second) return;
  contas_.insert(codigo);
  QString c = codigo;
  if (plano_.ZerosDireita) {
    for (int i = c.size() - 1; i >= 1; --i) {
      c[i] = u'0';
      if (codigosPlano_.count(c)) contas_.insert(c);
    }
  } else {
    while (c.size() > 1) {
      c.chop(1);
      if (codigosPlano_.count(c)) contas_.insert(c);
    }
  }
}

bool TGeradorSinco::GeraIntegSdM() {
  TZrTable pc, sc;
  if (!CarregaPlano() || !AbreExistente(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano) ||
      !AbreExistente(sc, QStringLiteral("CGSC"), o_.Empresa, o_.Ano))
    return false;
  const int modo = ModoSaldo(o_.Encerramento);
  return EscreveArquivoSinco(arquivos_.SM, [&](const auto& escreve) {
    Percorre(pc, [&](TZrTable& t) {
      const QString codigo = TextoSinco(t, "CODIGO");
      const QString grupo = plano_.Grupo(codigo);
      const bool sintetica = TextoSinco(t, "TIPO") == QLatin1String("S");
      for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
        TSaldoMes s;
        SaldoContaMes(codigo, mes, modo, s, plano_.Grupos, sc);
        const qint64 ant = Centavos(s.SaldoAnterior), deb = Centavos(s.MovDebito),
                     cred = Centavos(s.MovCredito), atual = Centavos(s.SaldoAtual);
        if (ant == 0 && deb == 0 && cred == 0) continue;
        if (!sintetica)
          escreve(QStringLiteral("01") + TextoMes(mes) + o_.Ano + CampoTextoSinco(codigo, 28) +
                  CampoNumeroSinco(ant, 17) + IndicadorInicialSinco(grupo, ant) +
                  CampoNumeroSinco(deb, 17) + CampoNumeroSinco(cred, 17) +
                  CampoNumeroSinco(atual, 17) + IndicadorFinalSinco(grupo, atual));
        AdicionaComSuperiores(codigo);
      }
      return true;
    });
    return true;
  });
}

bool TGeradorSinco::GeraIntegLC() {
  TZrTable ge;
  if (!CarregaPlano()) return false;
  if (!AbreExistente(ge, QStringLiteral("GECE"), {}, {}, {}, true) || !ge.LocalizaChave({o_.Empresa})) {
    Mensagem(QStringLiteral("Erro"), QStringLiteral("Não foi passível abrir o arquivo de empresas!"));
    return false;
  }
  const THistoricosManadSinco historicos(o_.Empresa);
  return EscreveArquivoSinco(arquivos_.LC, [&](const auto& escreve) {
    for (int mes = o_.MesInicial; mes <= o_.MesFinal; ++mes) {
      TZrTable la;
      if (!AbreExistente(la, QStringLiteral("CGLA"), o_.Empresa, o_.Ano, TextoMes(mes))) continue;
      la.SetIndexName(QStringLiteral("CGLAA"));
      // Field handles once per month file: the loop visits every entry of the year.
      const TField *fDoc = la.FieldByName(QStringLiteral("DOC")), *fHist = la.FieldByName(QStringLiteral("HIST")),
                   *fCod = la.FieldByName(QStringLiteral("CODHIST")), *fDeb = la.FieldByName(QStringLiteral("DEB")),
                   *fCred = la.FieldByName(QStringLiteral("CRED")), *fValor = la.FieldByName(QStringLiteral("VALOR")),
                   *fData = la.FieldByName(QStringLiteral("DATA")), *fLanc = la.FieldByName(QStringLiteral("LANC"));
      Percorre(la, [&](TZrTable&) {
        const QString doc = fDoc->AsString().trimmed();
        // The closings the balances leave out are left out here too: SM and LC agree.
        if (DocumentoExcluido(o_.Encerramento, doc)) return true;
        const QString deb = fDeb->AsString().trimmed(), cred = fCred->AsString().trimmed();
        const QString hist = CampoTextoSinco(historicos.Texto(fCod->AsString(), fHist->AsString()), 150);
        const QDate dia = fData->IsNull() ? QDate() : fData->AsDate();
        const QString data = dia.isValid() ? dia.toString(QStringLiteral("ddMMyyyy")) : Espacos(8);
        const QString valor = CampoNumeroSinco(fValor->IsNull() ? 0 : Centavos(fValor->AsFloat()), 17);
        const QString fim = CampoTextoSinco(doc, 12) + CampoTextoSinco(fLanc->AsString().trimmed(), 12) + hist;
        auto linha = [&](const QString& conta, const QString& contra, QChar dc) {
          escreve(data + CampoTextoSinco(conta, 28) + Espacos(28) + CampoTextoSinco(contra, 28) +
                  valor + dc + fim);
          AdicionaComSuperiores(conta);
        };
        if (EmBranco(deb) || EmBranco(cred)) {
          if (EmBranco(cred)) linha(deb, {}, u'D');
          else linha(cred, {}, u'C');
        } else {
          linha(cred, deb, u'C');
          linha(deb, cred, u'D');
        }
        return true;
      });
    }
    return true;
  });
}

bool TGeradorSinco::GeraIntegCadastroBens() {
  TZrTable ac, asB, asD;
  // A company without an asset register has an empty CB file.
  const bool temBens = AbreExistente(ac, QStringLiteral("CGAC"), o_.Empresa, o_.Ano);
  const bool temSaldos = temBens && AbreExistente(asB, QStringLiteral("CGAS"), o_.Empresa, o_.Ano) &&
                         AbreExistente(asD, QStringLiteral("CGAS"), o_.Empresa, o_.Ano);
  if (temSaldos) {
    asB.SetIndexName(QStringLiteral("CGASB"));
    asD.SetIndexName(QStringLiteral("CGASD"));
  }
  const QDate ini(o_.Ano.toInt(), o_.MesInicial, 1);
  const QDate fim(ini.year(), ini.month(), ini.daysInMonth());
  return EscreveArquivoSinco(arquivos_.CB, [&](const auto& escreve) {
    if (!temBens) return true;
    Percorre(ac, [&](TZrTable& t) {
      const QString conta = TextoSinco(t, "CONTA"), numero = TextoSinco(t, "NUMEROBEM");
      const QVariant aquis = t.FieldByName(QStringLiteral("DATAAQUIS"))->AsDate();
      const QString nat = TextoSinco(t, "NATUBEM");
      const QString natureza = nat == QLatin1String("0")   ? QStringLiteral("1")
                               : nat == QLatin1String("1") ? QStringLiteral("2")
                               : nat == QLatin1String("2") ? QStringLiteral("3")
                                                           : QStringLiteral(" ");
      const QString origem = TextoSinco(t, "BEMORIGEM");
      const QString principal = origem.size() > conta.size() ? origem.mid(conta.size(), 10) : QString();
      const qint64 aquisicao = CentavosSinco(t, "VRAQUIS"), vrDep = CentavosSinco(t, "VRDEP");
      QString dep = CampoNumeroSinco(0, 17), baixa = Espacos(8);
      if (temSaldos) {
        // The last row of the month in each order decides; a range may hold none.
        asB.SetRange({conta, numero, aquis, ini, QString()}, {conta, numero, aquis, fim, QStringLiteral("999")});
        for (asB.First(); !asB.Eof(); asB.Next())
          dep = CampoNumeroSinco(CentavosSinco(asB, "DEPVRSLD") - vrDep, 17);
        asB.CancelRange();
        asD.SetRange({conta, numero, aquis, QStringLiteral("0"), ini, QString()},
                     {conta, numero, aquis, QStringLiteral("0"), fim, QStringLiteral("999")});
        for (asD.First(); !asD.Eof(); asD.Next())
          baixa = CentavosSinco(asD, "BENSSLD") == 0 ? DataSinco(asD, "DATA") : Espacos(8);
        asD.CancelRange();
      }
      escreve(CampoTextoSinco(numero, 20) + natureza + CampoTextoSinco(principal, 20) +
              CampoTextoSinco(TextoSinco(t, "DESCRICAO"), 45) + CampoTextoSinco(conta, 28) +
              CampoTextoSinco(TextoSinco(t, "CTADEP"), 28) + DataSinco(t, "DATAAQUIS") +
              CampoTextoSinco(TextoSinco(t, "TPDOCAQUIS"), 3) +
              CampoTextoSinco(TextoSinco(t, "SERIEDOC"), 5) +
              CampoTextoSinco(TextoSinco(t, "NOTAFISCAL"), 12) + CampoNumeroSinco(aquisicao, 17) +
              CampoNumeroSinco(aquisicao, 17) + CampoTextoSinco(TextoSinco(t, "NUMARQV"), 12) +
              DataSinco(t, "DATAINIDEP") + CampoNumeroSinco(CentavosSinco(t, "TAXADEP"), 5) +
              CampoNumeroSinco(vrDep, 17) + dep + baixa);
      contas_.insert(conta);
      // The depreciation account is a code of the file too: PC must describe it.
      if (!TextoSinco(t, "CTADEP").isEmpty()) contas_.insert(TextoSinco(t, "CTADEP"));
      return true;
    });
    return true;
  });
}

bool TGeradorSinco::GeraIntegPlanoContas() {
  TZrTable pc;
  if (!CarregaPlano() || !AbreExistente(pc, QStringLiteral("CGPC"), o_.Empresa, o_.Ano)) return false;
  return EscreveArquivoSinco(arquivos_.PC, [&](const auto& escreve) {
    for (const QString& codigo : contas_) {
      if (codigo.trimmed().isEmpty()) continue;
      if (!pc.LocalizaChave({codigo})) {
        Mensagem(QStringLiteral("Atenção!"),
                 QStringLiteral("A Conta ") + codigo + QStringLiteral(" não foi encontrada no plano de contas!"));
        return false;
      }
      QString sup = ContaSuperior(codigo, plano_.ZerosDireita, plano_.ZeroEGrau, plano_.Digitos);
      if (sup.startsWith(QLatin1Char('0'))) sup.clear();
      escreve(QStringLiteral("0101") + o_.Ano + CampoTextoSinco(codigo, 28) +
              CampoTextoSinco(TextoSinco(pc, "TIPO"), 1) + CampoTextoSinco(sup, 28) +
              CampoTextoSinco(TextoSinco(pc, "NOME"), 45));
    }
    return true;
  });
}

bool TGeradorSinco::GeraArquivos() {
  contas_.clear();
  expandidas_.clear();
  auto passo = [this](int p, bool (TGeradorSinco::*corpo)()) {
    if (avisos_.Passo) avisos_.Passo(p, TEstadoPasso::Trabalhando);
    bool ok = false;
    try {
      ok = (this->*corpo)();
    } catch (const std::exception&) {
      ok = false;
    }
    if (avisos_.Passo) avisos_.Passo(p, ok ? TEstadoPasso::Feito : TEstadoPasso::Falhou);
    return ok;
  };
  bool ok = passo(psSaldos, &TGeradorSinco::GeraIntegSdM);
  ok = passo(psLancamentos, &TGeradorSinco::GeraIntegLC) && ok;
  ok = passo(psBens, &TGeradorSinco::GeraIntegCadastroBens) && ok;
  ok = passo(psPlano, &TGeradorSinco::GeraIntegPlanoContas) && ok;
  return ok;
}
