// The lexer and parser of the component stream's text form: the whole text is checked (syntax,
// nesting depth, numbers) into a tree of nodes before a reader touches any component.
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/platform/ComponentStreaming.h"
#include "tarnwick/platform/Format.h"
#include "tarnwick/platform/SysUtils.h"
#include "tarnwick/platform/detail/ComponentText.h"

namespace tarnwick::detail::streaming {

// Builds the read error from the SReadErrorAt resource, formatted with the path, line and detail.
// The line and path are also kept as fields of the exception.
EComponentReadError MakeReadError(std::int32_t Line, const std::string& Path, const std::string& Detail) {
  return EComponentReadError(Format(LoadResString(SReadErrorAt), {Path, Line, Detail}), Line, Path);
}

// Every parser and lexer failure ends here, so each thrown error carries the line and the path
// where reading stopped.
void RaiseReadError(std::int32_t Line, const std::string& Path, const std::string& Detail) {
  throw MakeReadError(Line, Path, Detail);
}

// Builds the detail text for an "expected X, found Y" message from the SExpectedToken resource.
std::string Expected(std::string_view What, const std::string& Found) {
  return Format(LoadResString(SExpectedToken), {What, Found});
}

// What a value is, for "Expected ..., found ..." messages.
std::string Describe(const TValueNode& V) {
  // Numbers and identifiers are shown by their own text, so the message quotes what was written.
  // Strings and nested values are only named by their kind, which keeps messages short.
  switch (V.Kind) {
    case TValueNode::vkInteger:
    case TValueNode::vkFloat:
    case TValueNode::vkIdent: return Quoted(V.Text);
    case TValueNode::vkString: return "a string";
    case TValueNode::vkSet: return "a set";
    case TValueNode::vkList: return "a list";
    case TValueNode::vkCollection: return "a collection";
  }
  // Reached when Kind matches none of the cases above.
  return "a value";
}


namespace {

// Lexer and parser of the text form. Every error names the line and the block or property
// being read.

class TTextParser {
 public:
  explicit TTextParser(std::string_view Text) : FText(Text) {
    if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;  // a UTF-8 byte-order mark
    // Reads the first token. From here on FTok always holds the current token, and every parse
    // step inspects FTok and calls Advance to consume it.
    Advance();
  }

  // stream = object
  TObjectNode ParseRoot() {
    // The text must start with the keyword "object". ParseObject starts at depth 1, after that
    // keyword has been consumed.
    ExpectKeyword("object");
    TObjectNode Root = ParseObject(1);
    // Anything after the root's "end" is an error and is not ignored, even a second object block.
    if (FTok.Kind != TTok::End) Fail(Expected("end of text", DescribeToken()));
    return Root;
  }

 private:
  // A Symbol token keeps its single character in Text. Once the input is exhausted, Advance yields
  // End and keeps yielding it on every later call.
  enum class TTok : std::uint8_t { End, Ident, Integer, Float, String, Symbol };
  struct TToken {
    TTok Kind = TTok::End;
    std::string Text;
    // The line where the token starts, recorded after the leading blanks are skipped.
    std::int32_t Line = 1;
  };

  [[noreturn]] void Fail(const std::string& Detail) const { RaiseReadError(FTok.Line, Path(), Detail); }
  [[noreturn]] void FailAt(std::int32_t Line, const std::string& Detail) const {
    RaiseReadError(Line, Path(), Detail);
  }

  // Joins FPath with dots, except that an item step such as "[2]" is attached directly. For
  // example, {"Form1","Items","[2]","Caption"} gives "Form1.Items[2].Caption". Before the root
  // block is entered, the path reads "stream".
  std::string Path() const {
    std::string R;
    for (const std::string& S : FPath) {
      if (!R.empty() && S.front() != '[') R += '.';
      R += S;
    }
    return R.empty() ? std::string("stream") : R;
  }

  // A string token is only named, never copied into the message.
  std::string DescribeToken() const {
    switch (FTok.Kind) {
      case TTok::End: return "end of text";
      case TTok::String: return "a string";
      default: return Quoted(FTok.Text);
    }
  }

  void CheckDepth(std::int32_t Depth) const {
    // Depth 1 is the root object, and each nested object, list, collection and collection item
    // adds a level. Anything past kMaxStreamDepth is rejected before the parser recurses further.
    if (Depth > kMaxStreamDepth) Fail(Format(LoadResString(SStreamTooDeep), {kMaxStreamDepth}));
  }

  bool IsKeyword(std::string_view Word) const { return FTok.Kind == TTok::Ident && FTok.Text == Word; }
  // Text[0] exists because every Symbol token holds exactly one character.
  bool IsSymbol(char C) const { return FTok.Kind == TTok::Symbol && FTok.Text[0] == C; }

  void ExpectKeyword(std::string_view Word) {
    if (!IsKeyword(Word)) Fail(Expected(Quoted(Word), DescribeToken()));
    Advance();
  }
  void ExpectSymbol(char C) {
    if (!IsSymbol(C)) Fail(Expected(Quoted(std::string_view(&C, 1)), DescribeToken()));
    Advance();
  }
  // A plain identifier (no dots): a component's or a class's name.
  std::string ExpectName(std::string_view What) {
    // Dotted identifiers lex as one Ident token, so this check keeps a name like "a.b" out of an
    // object heading.
    if (FTok.Kind != TTok::Ident || FTok.Text.find('.') != std::string::npos) Fail(Expected(What, DescribeToken()));
    std::string Name = std::move(FTok.Text);
    Advance();
    return Name;
  }

  // object = "object" [NAME ":"] CLASS { property } { object } "end"
  TObjectNode ParseObject(std::int32_t Depth) {
    TObjectNode Node;
    // The recorded line is that of the first token after "object".
    Node.Line = FTok.Line;
    CheckDepth(Depth);
    // Without a colon, the first identifier is the class and the object stays unnamed. "object
    // Button1: TButton" names it Button1, while "object TButton" leaves Name empty.
    std::string First = ExpectName("a class name");
    if (IsSymbol(':')) {
      Advance();
      Node.Name = std::move(First);
      Node.ClassName = ExpectName("a class name");
    } else {
      Node.ClassName = std::move(First);
    }
    // The path step is the name when there is one, otherwise the class name. This lets errors
    // inside unnamed objects still point somewhere.
    FPath.push_back(Shorten(Node.Name.empty() ? Node.ClassName : Node.Name));
    for (;;) {
      if (IsKeyword("end")) {
        Advance();
        break;
      }
      if (IsKeyword("object")) {
        Advance();
        Node.Children.push_back(ParseObject(Depth + 1));
        continue;
      }
      // Properties are accepted only before the first child object. After that, only further
      // children or "end" may follow, and the error message changes to match.
      if (FTok.Kind == TTok::Ident && Node.Children.empty()) {
        Node.Props.push_back(ParseProperty(Depth));
        continue;
      }
      Fail(Expected(Node.Children.empty() ? "a property, \"object\" or \"end\"" : "\"object\" or \"end\"",
                    DescribeToken()));
    }
    // Popped only on success. An error leaves the parser through an exception, so the path at the
    // throw is still complete.
    FPath.pop_back();
    return Node;
  }

  // property = PATH "=" value
  TPropNode ParseProperty(std::int32_t Depth) {
    TPropNode Prop;
    Prop.Line = FTok.Line;
    // The caller has already checked that FTok is an Ident. Property names may be dotted, such as
    // "Font.Size".
    Prop.Name = std::move(FTok.Text);
    Advance();
    FPath.push_back(Shorten(Prop.Name));
    ExpectSymbol('=');
    // The property passes on its object's depth; only lists and collections inside a value add
    // levels.
    Prop.Value = ParseValue(Depth);
    FPath.pop_back();
    return Prop;
  }

  // value = INTEGER | FLOAT | STRING | IDENT | "[" [IDENT {"," IDENT}] "]" | "(" {value} ")"
  //       | "<" {"item" {property} "end"} ">"
  TValueNode ParseValue(std::int32_t Depth) {
    TValueNode V;
    V.Line = FTok.Line;
    switch (FTok.Kind) {
      case TTok::Integer:
        V.Kind = TValueNode::vkInteger;
        // The lexer has already guaranteed an optional minus followed by digits. TryStrToInt64
        // then fails for values beyond the 64-bit range.
        if (!TryStrToInt64(FTok.Text, V.Integer)) Fail(Format(LoadResString(SNumberOutOfRange), {Shorten(FTok.Text)}));
        // The source text is kept beside the number so that Describe can quote it in later
        // messages.
        V.Text = std::move(FTok.Text);
        Advance();
        return V;
      case TTok::Float:
        V.Kind = TValueNode::vkFloat;
        // The invariant settings make "." the decimal separator whatever the locale.
        if (!TryStrToFloat(FTok.Text, V.Float, TFormatSettings::Invariant()))
          Fail(Format(LoadResString(SNumberOutOfRange), {Shorten(FTok.Text)}));
        V.Text = std::move(FTok.Text);
        Advance();
        return V;
      case TTok::String:
        V.Kind = TValueNode::vkString;
        V.Text = std::move(FTok.Text);
        Advance();
        return V;
      case TTok::Ident:
        V.Kind = TValueNode::vkIdent;
        V.Text = std::move(FTok.Text);
        Advance();
        return V;
      // End falls through to the "expected a value" error below.
      case TTok::End: break;
      case TTok::Symbol:
        // A set holds only identifiers separated by commas, and its members add no depth. "[]" is
        // an empty set, but "[a,]" fails because an identifier must follow each comma.
        if (IsSymbol('[')) {
          V.Kind = TValueNode::vkSet;
          Advance();
          if (!IsSymbol(']')) {
            for (;;) {
              if (FTok.Kind != TTok::Ident) Fail(Expected("a value name", DescribeToken()));
              TValueNode Name;
              Name.Kind = TValueNode::vkIdent;
              Name.Line = FTok.Line;
              Name.Text = std::move(FTok.Text);
              Advance();
              V.Items.push_back(std::move(Name));
              if (!IsSymbol(',')) break;
              Advance();
            }
          }
          ExpectSymbol(']');
          return V;
        }
        if (IsSymbol('(')) {
          V.Kind = TValueNode::vkList;
          // The depth is checked before the first element is read, and elements are parsed at
          // Depth + 1, so nested lists count toward kMaxStreamDepth.
          CheckDepth(Depth + 1);
          Advance();
          while (!IsSymbol(')')) {
            // Reports the missing ")" at end of text rather than the generic "a value".
            if (FTok.Kind == TTok::End) Fail(Expected("\")\"", DescribeToken()));
            V.Items.push_back(ParseValue(Depth + 1));
          }
          Advance();
          return V;
        }
        if (IsSymbol('<')) {
          V.Kind = TValueNode::vkCollection;
          // The collection counts as Depth + 1, and each item and its properties as Depth + 2.
          CheckDepth(Depth + 1);
          Advance();
          while (!IsSymbol('>')) {
            TItemNode Item;
            Item.Line = FTok.Line;
            if (!IsKeyword("item")) Fail(Expected("\"item\" or \">\"", DescribeToken()));
            CheckDepth(Depth + 2);
            Advance();
            // The item's path step is its zero-based index, so the third item becomes "[2]" and
            // errors read like "Form1.Items[2].Caption".
            std::string Step(1, '[');
            Step += IntToStr(static_cast<std::int64_t>(V.CollectionItems.size()));
            Step += ']';
            FPath.push_back(std::move(Step));
            // An item body holds only properties, never nested objects.
            while (!IsKeyword("end")) {
              if (FTok.Kind != TTok::Ident) Fail(Expected("a property or \"end\"", DescribeToken()));
              Item.Props.push_back(ParseProperty(Depth + 2));
            }
            Advance();
            FPath.pop_back();
            V.CollectionItems.push_back(std::move(Item));
          }
          Advance();
          return V;
        }
        break;
    }
    // Every successful case returns above. This is reached for End and for any symbol other than
    // "[", "(" or "<".
    Fail(Expected("a value", DescribeToken()));
  }

  // --- Lexer

  char Peek(std::size_t Ahead = 0) const noexcept {
    // Returns '\0' past the end, so lookahead never reads outside FText.
    return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : '\0';
  }
  bool AtEnd() const noexcept { return FPos >= FText.size(); }

  [[noreturn]] void FailChar(char Ch) const {
    const auto C = static_cast<unsigned char>(Ch);
    // Printable ASCII is shown quoted. Any other byte is shown as "\x" plus its hex, which keeps
    // control and non-ASCII bytes readable in messages.
    const std::string Shown = (C >= 0x20 && C < 0x7F) ? Quoted(std::string(1, Ch)) : "\\x" + HexByte(C);
    RaiseReadError(FLine, Path(), Format(LoadResString(SUnexpectedCharacter), {Shown}));
  }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char C = FText[FPos];
      // "\n" and a lone "\r" each end a line, and in "\r\n" only the "\n" counts. All three
      // line-ending conventions therefore give the same line numbers.
      if (C == '\n') {
        ++FLine;
      } else if (C == '\r') {
        if (Peek(1) != '\n') ++FLine;
      } else if (C != ' ' && C != '\t') {
        return;
      }
      ++FPos;
    }
  }

  void LexIdentTail() {
    // NAME {"." NAME}: dotted paths are one token.
    for (;;) {
      while (IsIdentChar(Peek())) ++FPos;
      // A dot joins only when an identifier start follows it, so "Font.Size" is one token. In "a."
      // the token stops before the dot, and the dot then fails as an unexpected character.
      if (Peek() == '.' && IsIdentStart(Peek(1))) {
        ++FPos;
        continue;
      }
      return;
    }
  }

  void LexDigits() {
    while (IsDigit(Peek())) ++FPos;
  }

  // Skips blanks, records the line, then picks the token kind by its first character. Text is
  // cleared first because LexString appends into it.
  void Advance() {
    SkipBlanks();
    FTok.Line = FLine;
    FTok.Text.clear();
    if (AtEnd()) {
      FTok.Kind = TTok::End;
      return;
    }
    const std::size_t Start = FPos;
    const char C = FText[FPos];
    if (IsIdentStart(C)) {
      LexIdentTail();
      FTok.Kind = TTok::Ident;
      FTok.Text.assign(FText.substr(Start, FPos - Start));
      return;
    }
    // Reads "-INF" as one identifier. The IsIdentChar check stops a longer word such as "-INFX"
    // from matching.
    if (C == '-' && Peek(1) == 'I' && FText.substr(FPos + 1, 3) == "INF" && !IsIdentChar(Peek(4))) {
      FPos += 4;
      FTok.Kind = TTok::Ident;
      FTok.Text = "-INF";
      return;
    }
    // A minus starts a number only when a digit follows it directly.
    if (IsDigit(C) || (C == '-' && IsDigit(Peek(1)))) {
      bool IsFloat = false;
      if (C == '-') ++FPos;
      LexDigits();
      // A fraction needs a digit after the dot, so "1." stops at "1" and leaves the dot for the
      // next token.
      if (Peek() == '.' && IsDigit(Peek(1))) {
        IsFloat = true;
        ++FPos;
        LexDigits();
      }
      // An exponent makes the token a Float even without a dot, so "12e3" and "2E-3" are floats.
      // It is taken only when a digit follows the "e", directly or after a sign.
      if ((Peek() == 'e' || Peek() == 'E') &&
          (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
        IsFloat = true;
        // Skips the "e", or the "e" and its sign, landing on the first exponent digit.
        FPos += IsDigit(Peek(1)) ? 1 : 2;
        LexDigits();
      }
      FTok.Kind = IsFloat ? TTok::Float : TTok::Integer;
      FTok.Text.assign(FText.substr(Start, FPos - Start));
      return;
    }
    // Consumes the opening quote here; LexString reads up to and past the closing quote.
    if (C == '"') {
      ++FPos;
      LexString();
      FTok.Kind = TTok::String;
      return;
    }
    switch (C) {
      case '=':
      case ':':
      case '[':
      case ']':
      case '(':
      case ')':
      case '<':
      case '>':
      case ',':
        ++FPos;
        FTok.Kind = TTok::Symbol;
        FTok.Text.assign(1, C);
        return;
      // Any other character, such as a stray "." or "}", is reported with the current line.
      default: FailChar(C);
    }
  }

  // The rest of a string after its opening quote, into FTok.Text.
  void LexString() {
    // Appends straight into FTok.Text, which Advance has just cleared.
    std::string& R = FTok.Text;
    for (;;) {
      // A string may not span lines. The error uses the line where the string began (FTok.Line),
      // not the current FLine.
      if (AtEnd() || Peek() == '\n' || Peek() == '\r')
        RaiseReadError(FTok.Line, Path(), LoadResString(SUnterminatedString));
      const char C = FText[FPos++];
      if (C == '"') return;
      if (C != '\\') {
        // Raw control characters and DEL must be written as escapes. Bytes at 0x80 and above pass
        // through unchanged, so UTF-8 text is kept as written.
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) FailChar(C);
        R += C;
        continue;
      }
      // FPos now sits on the escape letter. Each case leaves it there, and the shared ++FPos after
      // the switch steps past it.
      const char E = Peek();
      switch (E) {
        case '"': R += '"'; break;
        case '\\': R += '\\'; break;
        case 'n': R += '\n'; break;
        case 'r': R += '\r'; break;
        case 't': R += '\t'; break;
        // "\x" needs exactly two hex digits: "\x41" gives 4*16+1 = 65. FPos += 2 skips the digits,
        // and the ++FPos below skips the "x". An invalid escape is quoted from its backslash, up
        // to four characters.
        case 'x': {
          const int Hi = HexDigitValue(Peek(1));
          const int Lo = HexDigitValue(Peek(2));
          if (Hi < 0 || Lo < 0)
            RaiseReadError(FLine, Path(),
                           Format(LoadResString(SInvalidEscape), {Quoted(FText.substr(FPos - 1, 4))}));
          R += static_cast<char>(Hi * 16 + Lo);
          FPos += 2;
          break;
        }
        default:
          // Quotes the backslash and the character after it.
          RaiseReadError(FLine, Path(), Format(LoadResString(SInvalidEscape), {Quoted(FText.substr(FPos - 1, 2))}));
      }
      ++FPos;
    }
  }

  // A view only, so the text passed to the constructor must outlive the parser.
  std::string_view FText;
  std::size_t FPos = 0;
  std::int32_t FLine = 1;
  TToken FTok;
  std::vector<std::string> FPath;  // the blocks, properties and items around the current token
};


}  // namespace

// Parses the whole text in one call. Any syntax, depth or number error throws before a tree is
// returned.
TObjectNode ParseComponentText(std::string_view Text) { return TTextParser(Text).ParseRoot(); }

}  // namespace tarnwick::detail::streaming
