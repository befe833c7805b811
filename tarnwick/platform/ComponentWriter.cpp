// The writer of component streams: a tree as text, in declared order, with numbers that do not
// depend on the locale.
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/platform/ComponentStreaming.h"
#include "tarnwick/platform/Format.h"
#include "tarnwick/platform/ScopeGuard.h"
#include "tarnwick/platform/Strings.h"
#include "tarnwick/platform/detail/ComponentText.h"

namespace tarnwick {

namespace {

using namespace detail::streaming;
using detail::IsIdent;

// The stored form of a string: quoted, with backslash escapes for the quote, the backslash
// and the control characters.
std::string QuoteString(std::string_view S) {
  std::string R;
  // Room for the text and both quotes; escapes may still grow the result.
  R.reserve(S.size() + 2);
  R += '"';
  for (char Ch : S) {
    const auto C = static_cast<unsigned char>(Ch);
    switch (Ch) {
      // Every escape written here is one that LexString decodes, so stored strings read back
      // unchanged.
      case '"': R += "\\\""; break;
      case '\\': R += "\\\\"; break;
      case '\n': R += "\\n"; break;
      case '\r': R += "\\r"; break;
      case '\t': R += "\\t"; break;
      default:
        // Other control bytes and DEL get a "\x" escape. Bytes at 0x80 and above are copied as
        // they are.
        if (C < 0x20 || C == 0x7F) R += "\\x" + HexByte(C);
        else R += Ch;
    }
  }
  R += '"';
  return R;
}

// Invariant settings keep "." as the decimal separator, matching what the parser's TryStrToFloat
// expects.
std::string FloatText(double Value) { return FloatToStr(Value, TFormatSettings::Invariant()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writer

struct TWriter::TImpl {
  std::string Out;
  // The custom value being written: its text, the number of values and the open lists.
  bool InDefined = false;
  std::string Value;
  // Counts top-level values only, so a whole list counts once however many items it holds.
  std::int32_t ValueCount = 0;
  std::int32_t ListDepth = 0;
  // Where DefineProperty writes: the dotted prefix of a persistent part, and the indentation.
  std::string Prefix;
  std::int32_t Indent = 0;
  // The path of the object being written, used in the error messages for defined properties.
  std::string ObjectPath;
};

TWriter::TWriter(TStream* Stream) : FImpl(std::make_unique<TImpl>()), FStream(Stream) {}
TWriter::~TWriter() = default;

namespace {

[[noreturn]] void RaiseWriteError(const TResString& Msg, std::initializer_list<TVarRec> Args) {
  throw EWriteError(Format(LoadResString(Msg), Args));
}

class TTreeWriter {
 public:
  TTreeWriter(TWriter& Writer, TWriter::TImpl& Impl, TComponent* Root) : FWriter(Writer), FImpl(Impl), FRoot(Root) {}

  // Writes the heading, then the stored properties including the defined ones, then each owned
  // component as a nested block, then "end". This matches the parser, which accepts properties
  // only before the first child.
  void WriteObject(TComponent* C, std::int32_t Indent, const std::string& Path) {
    std::string Heading = "object ";
    if (!C->GetName().empty()) Heading += C->GetName() + ": ";
    Line(Indent, Heading + C->ClassName());
    WriteProperties(C, "", Indent + 1, Path);
    for (std::int32_t I = 0; I < C->GetComponentCount(); ++I) {
      TComponent* Child = C->GetComponent(I);
      WriteObject(Child, Indent + 1, Path + "." + (Child->GetName().empty() ? Child->ClassName() : Child->GetName()));
    }
    Line(Indent, "end");
  }

 private:
  void Line(std::int32_t Indent, std::string_view Text) {
    // Two spaces per indent level.
    FImpl.Out.append(static_cast<std::size_t>(2 * Indent), ' ');
    FImpl.Out += Text;
    FImpl.Out += '\n';
  }

  void WriteProperties(TPersistent* Obj, const std::string& Prefix, std::int32_t Indent, const std::string& Path) {
    for (const TPropInfo* P : GetPropList(Obj)) {
      // An unstored property is left out entirely.
      if (!IsStoredProp(Obj, *P)) continue;
      // Prefix is empty for a component or collection item and "Font."-style for a nested part.
      // This gives dotted names that the lexer reads as one identifier.
      const std::string Name = Prefix + std::string(P->Name);
      const std::string PropPath = Path + "." + std::string(P->Name);
      const std::string Head = Name + " = ";
      switch (P->Kind) {
        case tkInteger:
        case tkInt64: Line(Indent, Head + IntToStr(P->GetOrd(Obj))); break;
        case tkBoolean: Line(Indent, Head + (P->GetOrd(Obj) != 0 ? "True" : "False")); break;
        case tkEnumeration: {
          const std::int64_t Ordinal = P->GetOrd(Obj);
          const std::string_view Ident = GetEnumName(*P->EnumType, Ordinal);
          // An ordinal with no name in its enum type is written as a number.
          Line(Indent, Head + (Ident.empty() ? IntToStr(Ordinal) : std::string(Ident)));
          break;
        }
        case tkSet: {
          std::string S;
          // Members are joined with ", " inside brackets: {"a","b"} gives "[a, b]", and no members
          // gives "[]".
          for (const std::string& V : GetSetProp(Obj, *P)) S += (S.empty() ? "" : ", ") + V;
          Line(Indent, Head + "[" + S + "]");
          break;
        }
        case tkFloat: Line(Indent, Head + FloatText(P->GetFloat(Obj))); break;
        case tkString: Line(Indent, Head + QuoteString(P->GetStr(Obj))); break;
        case tkClass:
        case tkInterface: WriteObjectValue(Obj, *P, Name, Indent, PropPath); break;
        case tkMethod: {
          const std::string Handler = P->GetEventName(Obj);
          // A handler is written as a bare identifier. An empty or non-identifier handler name
          // fails the write.
          if (Handler.empty()) RaiseWriteError(SUnnamedEventHandler, {PropPath});
          if (!IsIdent(Handler)) RaiseWriteError(SInvalidHandlerName, {PropPath, Shorten(Handler)});
          Line(Indent, Head + Handler);
          break;
        }
      }
    }
    // Set after the loop, because nested parts and collection items written inside the loop
    // overwrite these shared fields. DefineProperty reads them during DefineProperties.
    FImpl.Prefix = Prefix;
    FImpl.Indent = Indent;
    FImpl.ObjectPath = Path;
    Obj->DefineProperties(&FWriter);
  }

  void WriteObjectValue(TPersistent* Obj, const TPropInfo& P, const std::string& Name, std::int32_t Indent,
                        const std::string& Path) {
    TObject* Value = P.GetObj(Obj);
    // A component reference is written as a name path, never inline. A value that is not a
    // component fails the write.
    if (P.IsComponentRef) {
      auto* Component = dynamic_cast<TComponent*>(Value);
      if (Component == nullptr) RaiseWriteError(SReferenceNotComponent, {Path, Value->ClassName()});
      Line(Indent, Name + " = " + ReferenceName(Component, Path));
      return;
    }
    if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
      // An empty collection is still written, as "<>".
      if (Collection->GetCount() == 0) {
        Line(Indent, Name + " = <>");
        return;
      }
      Line(Indent, Name + " = <");
      std::int64_t Index = 0;
      for (TCollectionItem* Item : *Collection) {
        Line(Indent + 1, "item");
        // Item paths use zero-based indexes, matching the parser's "[n]" steps.
        WriteProperties(Item, "", Indent + 2, Path + "[" + IntToStr(Index++) + "]");
        Line(Indent + 1, "end");
      }
      Line(Indent, ">");
      return;
    }
    if (auto* Strings = dynamic_cast<TStrings*>(Value)) {
      // An empty string list writes no line at all, unlike an empty collection.
      if (Strings->GetCount() == 0) return;
      Line(Indent, Name + " = (");
      // One quoted string per line, which the parser reads as a list of string values.
      for (std::int32_t I = 0; I < Strings->GetCount(); ++I) Line(Indent + 1, QuoteString(Strings->Get(I)));
      Line(Indent, ")");
      return;
    }
    // Any other persistent part is flattened into prefixed properties at the same indent, with no
    // nested block. Objects that match none of these cases write nothing.
    if (auto* Part = dynamic_cast<TPersistent*>(Value)) WriteProperties(Part, Name + ".", Indent, Path);
  }

  // The path of names from the root to C; for a component outside the tree, the names of its
  // owners and its own.
  std::string ReferenceName(TComponent* C, const std::string& Path) const {
    // The root is referenced by its own name, which must not be empty.
    if (C == FRoot) {
      if (C->GetName().empty()) RaiseWriteError(SUnnamedReference, {Path});
      return C->GetName();
    }
    std::vector<const std::string*> Names;
    const TComponent* At = C;
    // Walks owners up to the root, which is excluded, or to a component without an owner. A child
    // two levels below the root gives "Panel1.Button1", and every name on the way must be
    // non-empty.
    for (; At != nullptr && At != FRoot; At = At->GetOwner()) Names.push_back(&At->GetName());
    std::string R;
    for (auto It = Names.rbegin(); It != Names.rend(); ++It) {
      if ((*It)->empty()) RaiseWriteError(SUnnamedReference, {Path});
      R += (R.empty() ? "" : ".") + **It;
    }
    return R;
  }

  TWriter& FWriter;
  TWriter::TImpl& FImpl;
  TComponent* FRoot;
};

// Values are separated by one space, except directly after "(". For example, list begin, 1, 2,
// list end gives "(1 2)".
void AppendValue(TWriter::TImpl& Impl, std::string_view Text) {
  if (!Impl.InDefined) throw EWriteError(LoadResString(SWriteOutsideProperty));
  if (Impl.ListDepth == 0) ++Impl.ValueCount;
  if (!Impl.Value.empty() && Impl.Value.back() != '(') Impl.Value += ' ';
  Impl.Value += Text;
}

}  // namespace

void TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  FImpl->Out.clear();
  // The root's path starts with its name, or its class name if it has none.
  TTreeWriter(*this, *FImpl, Root).WriteObject(Root, 0, Root->GetName().empty() ? Root->ClassName() : Root->GetName());
  // The whole text is built in memory and written in one WriteBuffer call, so nothing reaches the
  // stream if the tree walk throws.
  FStream->WriteBuffer(FImpl->Out.data(), static_cast<std::int64_t>(FImpl->Out.size()));
  FImpl->Out.clear();
}

void TWriter::WriteFloat(double Value) { AppendValue(*FImpl, FloatText(Value)); }
void TWriter::WriteInt64(std::int64_t Value) { AppendValue(*FImpl, IntToStr(Value)); }
void TWriter::WriteInteger(std::int32_t Value) { AppendValue(*FImpl, IntToStr(Value)); }
void TWriter::WriteString(std::string_view Value) { AppendValue(*FImpl, QuoteString(Value)); }
void TWriter::WriteBoolean(bool Value) { AppendValue(*FImpl, Value ? "True" : "False"); }

void TWriter::WriteIdent(std::string_view Value) {
  if (!IsIdent(Value)) throw EWriteError(Format(LoadResString(SInvalidName), {Shorten(Value)}));
  AppendValue(*FImpl, Value);
}

void TWriter::WriteListBegin() {
  // ListDepth is raised only after AppendValue, so the "(" of a top-level list counts as that
  // property's single value.
  AppendValue(*FImpl, "(");
  ++FImpl->ListDepth;
}

void TWriter::WriteListEnd() {
  // Throws when no list is open or no defined property is being written.
  if (!FImpl->InDefined || FImpl->ListDepth == 0) throw EWriteError(LoadResString(SWriteOutsideProperty));
  --FImpl->ListDepth;
  FImpl->Value += ')';
}

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  // Writes nothing when HasData is false or no writer proc is given; the reader proc is unused
  // here.
  if (!HasData || !WriteData) return;
  const TRestoreValue Defining(FImpl->InDefined, true);
  FImpl->Value.clear();
  FImpl->ValueCount = 0;
  FImpl->ListDepth = 0;
  WriteData(*this);
  // A defined property must produce exactly one top-level value with every list closed. "(1 2)"
  // passes, while two bare values or an unclosed "(" throw.
  if (FImpl->ValueCount != 1 || FImpl->ListDepth != 0)
    throw EWriteError(
        Format(LoadResString(SDefinedValueCount), {FImpl->ObjectPath + "." + FImpl->Prefix + Name, FImpl->ValueCount}));
  // Written at the indent and prefix that WriteProperties stored before calling DefineProperties.
  FImpl->Out.append(static_cast<std::size_t>(2 * FImpl->Indent), ' ');
  FImpl->Out += FImpl->Prefix + Name + " = " + FImpl->Value + "\n";
}

}  // namespace tarnwick
