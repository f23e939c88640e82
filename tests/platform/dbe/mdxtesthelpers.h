// Shared by the MDX tests: a file on disk opened through the proxy, and key builders.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dbfengine/proxystream.h"
#include "platform/dbe/mdxfile.h"

namespace dbe::test {

inline std::unique_ptr<dbfengine::TProxyStream> OpenStream(const QString& name, bool create) {
  auto s = std::make_unique<dbfengine::TProxyStream>();
  s->SetFileName(name);
  s->AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                dbfengine::TAccessMode::kShareDenyNone);
  if (create)
    s->CreateProxyStream();
  else
    s->Open();
  return s;
}

// A file with the stream it borrows, closed together.
struct TOpenMdx {
  std::unique_ptr<dbfengine::TProxyStream> stream;
  std::unique_ptr<TMdxFile> file;
  TMdxFile* operator->() const { return file.get(); }
  TMdxFile& operator*() const { return *file; }
  void reset() {
    file.reset();
    stream.reset();
  }
};

// Opens (or creates empty) the file at name.
inline TOpenMdx OpenMdx(const QString& name, bool create) {
  TOpenMdx m;
  m.stream = OpenStream(name, create);
  m.file = std::make_unique<TMdxFile>(*m.stream);
  if (create)
    m.file->Create("T");
  else
    m.file->Open();
  return m;
}

// Creates the file at name, has fill add tags and keys inside one update, and answers the
// bytes written.
inline QByteArray BuildMdx(const QString& name, const std::function<void(TMdxFile&)>& fill) {
  {
    TOpenMdx m = OpenMdx(name, true);
    if (!m->Lock()) return QByteArray();
    m->BeginUpdate();
    fill(*m);
    m->EndUpdate();
    m->Unlock();
  }
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A tag of the key type and length given; its key is the field of its name unless told.
inline TMdxTagDef TagDef(const std::string& name, char keyType, int keyLength,
                         const std::string& expression = {}) {
  TMdxTagDef d;
  d.name = name;
  d.keyExpression = expression.empty() ? name : expression;
  d.keyType = keyType;
  d.keyLength = keyLength;
  return d;
}

inline bool WriteBytes(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline std::string CharKey(const std::string& text, int len) {
  std::string k = text.substr(0, len);
  k.resize(len, ' ');
  return k;
}

inline std::string NumKey(double v) {
  uint8_t b[kMdxNumericKeyLength];
  EncodeNumericKey(v, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

inline const uint8_t* U(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

}  // namespace dbe::test
