#include "core/desfazer.h"

#include <exception>

TDesfazer::~TDesfazer() {
  Desfaz();
}

bool TDesfazer::Desfaz(QString* falha) {
  bool tudo = true;
  while (!passos_.empty()) {
    auto passo = std::move(passos_.back());
    passos_.pop_back();
    try {
      passo();
    } catch (const std::exception& e) {
      if (tudo && falha) *falha = QString::fromUtf8(e.what());
      tudo = false;
    } catch (...) {
      if (tudo && falha) *falha = QStringLiteral("erro desconhecido");
      tudo = false;
    }
  }
  return tudo;
}
