/*
 * Parses a filter text once into a tree of Nodes and evaluates it for each stored row. tokenize
 * splits the text into words, quoted texts, numbers and symbols. Parser descends by precedence: or
 * binds loosest, then and, then not, with parentheses and single comparisons at the bottom. It
 * resolves each column to its index and prepares literals for the column's type. evaluate then
 * walks the tree per row, reading values through TBaseData. Dates, numbers read from text, scaled
 * literals, like patterns and in-sets are all built at parse time, so each row only pays for
 * comparisons.
 */
#include "DataFilter.h"

#include "BaseData.h"
#include "base/Exception.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

// Leaf operators test one column; And, Or and Not join subtrees.
enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, In, IsNull, IsNotNull, And, Or, Not };

struct Literal {
    bool isText = false;
    QString text; // trailing blanks already removed
    double number = 0;
    bool isNumber = false; // number holds the value (a text literal that reads as one too)
    // For a column of scaled integers: the literal × 10^scale is floor + a fraction, which is
    // zero unless between is set. isScaled when the text is a plain decimal that fits.
    bool isScaled = false;
    qint64 floor = 0;
    bool between = false;
};

// The literal's decimal text on the column's scale, exactly; false for anything else.
bool scaleLiteral(Literal& value, int scale) {
    // Works digit by digit. "12.345" on scale 2 gives magnitude 1234 with a non-zero digit left
    // over, so floor 1234 with between set. "-12.345" gives floor -1235, since it lies between
    // -12.35 and -12.34. A lone "-" or "." has no digits and is refused.
    QStringView text = QStringView(value.text).trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    // A magnitude at or below this bound can take one more digit without passing qint64's maximum;
    // a larger one is refused rather than wrapped.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 1;
    qint64 magnitude = 0;
    bool rest = false;
    // Runs over the whole digits plus scale digits, padding a short fraction with zeros ("1.5" on
    // scale 2 reads 150). It then reads any further fraction digits only to note whether one of
    // them is not zero.
    for (qsizetype i = 0; i < whole.size() + scale || i < whole.size() + fraction.size(); ++i) {
        const QChar c = i < whole.size()                     ? whole[i]
                        : i - whole.size() < fraction.size() ? fraction[i - whole.size()]
                                                             : QChar(u'0');
        // Any other character makes the literal unscalable: a sign after the first character, a
        // second point or a blank inside. The comparison then uses doubles.
        if (c < u'0' || c > u'9')
            return false;
        if (i < whole.size() + scale) {
            if (magnitude > limit)
                return false;
            magnitude = magnitude * 10 + (c.unicode() - u'0');
        } else if (c != u'0') {
            rest = true;
        }
    }
    value.between = rest;
    value.floor = negative ? -magnitude - (rest ? 1 : 0) : magnitude;
    value.isScaled = true;
    return true;
}

// A scaled integer against a scaled literal, without leaving the integers.
bool compareScaled(Op op, qint64 raw, const Literal& value) {
    // With between set, the literal sits strictly between floor and floor + 1. So < means raw ≤
    // floor, ≥ means raw > floor, and equality cannot hold. With floor 1234 on scale 2, raw 1234
    // is below 12.345.
    switch (op) {
    case Op::Eq: return !value.between && raw == value.floor;
    case Op::Ne: return value.between || raw != value.floor;
    case Op::Lt: return value.between ? raw <= value.floor : raw < value.floor;
    case Op::Le: return raw <= value.floor;
    case Op::Gt: return raw > value.floor;
    case Op::Ge: return value.between ? raw > value.floor : raw >= value.floor;
    default: return false;
    }
}

// Values are compared with trailing blanks ignored, as fixed-length texts come padded.
QStringView stripRight(QStringView text) {
    // Only spaces are removed; tabs and other blanks count.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.first(end);
}

// The members of an "in (…)" list, looked up once per row.
// The hash samples at most eight characters, from the end where keys differ most: it runs
// on every row, and a collision only costs a comparison.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const {
        const qsizetype size = text.size();
        // Texts of more than eight characters are sampled at a stride: 20 characters give step 2
        // and positions 19, 17, … 5. Seeding with the length separates texts that share their
        // samples.
        const qsizetype step = size > 8 ? size / 8 : 1;
        size_t hash = size_t(size);
        for (qsizetype i = size - 1, taken = 0; i >= 0 && taken < 8; i -= step, ++taken)
            hash = hash * 1000003u ^ text[i].unicode();
        return hash;
    }
    // This overload and is_transparent on both functors let inTexts.find take a QStringView
    // without building a QString per row.
    size_t operator()(const QString& text) const { return (*this)(QStringView(text)); }
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};
struct NumberHash {
    // Adding 0.0 turns -0.0 into 0.0, so the two values, which compare equal, also hash equally.
    size_t operator()(double value) const { return std::hash<double>()(value + 0.0); }
};

struct Token {
    enum Kind { Word, Text, Number, Symbol, End } kind = End;
    QString text;
};

std::vector<Token> tokenize(const QString& text) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '\'') {
            QString value;
            for (++i;; ++i) {
                if (i >= text.size())
                    throw Exception(
                        QStringLiteral("Filtro inválido: texto sem aspas de fechamento"));
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        value += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            tokens.push_back({Token::Text, value});
        } else if (c.isDigit() || (c == '.' && i + 1 < text.size() && text[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < text.size() && (text[i].isDigit() || text[i] == '.'))
                ++i;
            tokens.push_back({Token::Number, text.mid(start, i - start)});
        } else if (c.isLetter() || c == '_' || c == '"' || c == '[') {
            const qsizetype start = i;
            // Quoted and bracketed names run up to the closing character with nothing escaped, so
            // they may hold blanks.
            if (c == '"' || c == '[') {
                const QChar close = c == '"' ? QChar('"') : QChar(']');
                const qsizetype end = text.indexOf(close, i + 1);
                if (end < 0)
                    throw Exception(
                        QStringLiteral("Filtro inválido: nome de coluna sem fechamento"));
                tokens.push_back({Token::Word, text.mid(start + 1, end - start - 1)});
                i = end + 1;
                continue;
            }
            // Bare words take $ and points too, so a qualified name such as t.col stays one word.
            while (i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_' ||
                                       text[i] == '$' || text[i] == '.'))
                ++i;
            tokens.push_back({Token::Word, text.mid(start, i - start)});
        } else {
            // Two-character symbols come before their one-character prefixes, so "<=" is not read
            // as "<" then "=".
            static const char* const symbols[] = {"<>", "!=", "<=", ">=", "=", "<",
                                                  ">",  "(",  ")",  ",",  "-"};
            bool matched = false;
            const QStringView rest = QStringView(text).mid(i);
            for (const char* symbol : symbols)
                if (rest.startsWith(QLatin1String(symbol))) {
                    tokens.push_back({Token::Symbol, QString::fromLatin1(symbol)});
                    i += qsizetype(strlen(symbol));
                    matched = true;
                    break;
                }
            if (!matched)
                throw Exception(
                    QStringLiteral("Filtro inválido: caractere inesperado '%1'").arg(c));
        }
    }
    // The End token lets peek always read a token and marks where parsing must stop.
    tokens.push_back({Token::End, QString()});
    return tokens;
}

bool isNumeric(const TField& field) {
    // Dates and booleans count as numbers, so they are compared through number() rather than as
    // text.
    return field.IsNumeric() || field.IsTemporal() || field.DataType == TFieldType::Boolean;
}

TDateTime parseDate(const QString& text) {
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "HH:mm:ss"};
    // Formats are tried in order; only a time alone becomes a time-only value, and the others keep
    // their date.
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (dt.isValid())
            return QLatin1String(format) == QLatin1String("HH:mm:ss")
                       ? TDateTime::fromTime(dt.time())
                       : TDateTime::fromDateTime(dt);
    }
    throw Exception(QStringLiteral("Filtro inválido: data '%1' não reconhecida").arg(text));
}

} // namespace

// One tree node. A leaf uses column and either literals (comparisons read the first), like or the
// in-sets. And and Or use left and right, and Not uses only left.
struct TDataFilter::Node {
    Op op = Op::Eq;
    int column = -1;
    std::vector<Literal> literals;
    std::unique_ptr<Node> left, right;
    QRegularExpression like;
    std::unordered_set<QString, TextHash, TextEqual> inTexts;
    std::unordered_set<double, NumberHash> inNumbers;
    // one bit per hash value of inTexts: most rows are turned away without a lookup
    std::vector<quint64> inBits;
    static constexpr size_t kBits = 1 << 16;
    void addText(QString text) {
        // The bit array is allocated with the first text member, so an in-list of numbers alone
        // allocates none.
        if (inBits.empty())
            inBits.assign(kBits / 64, 0);
        const size_t bit = TextHash()(QStringView(text)) % kBits;
        inBits[bit / 64] |= quint64(1) << (bit % 64);
        inTexts.insert(std::move(text));
    }
    bool hasText(QStringView text) const {
        if (inBits.empty())
            return false;
        const size_t hash = TextHash()(text);
        const size_t bit = hash % kBits;
        // A clear bit settles most rows; a set bit may be a collision, which the set lookup
        // resolves.
        return (inBits[bit / 64] >> (bit % 64) & 1) && inTexts.find(text) != inTexts.end();
    }
};

namespace {

class Parser {
public:
    // Tokenizes the whole text up front; m_pos then walks the tokens.
    Parser(const TBaseData& data, const QString& text) : m_data(data), m_tokens(tokenize(text)) {}

    std::unique_ptr<TDataFilter::Node> parse() {
        auto root = orExpr();
        // Anything left before End, such as a stray ')', is an error rather than ignored.
        if (peek().kind != Token::End)
            fail(QStringLiteral("'%1' inesperado").arg(peek().text));
        return root;
    }

private:
    using NodePtr = std::unique_ptr<TDataFilter::Node>;

    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isWord(const char* word) const {
        return peek().kind == Token::Word &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const {
        return peek().kind == Token::Symbol && peek().text == QLatin1String(symbol);
    }
    [[noreturn]] void fail(const QString& why) const {
        throw Exception(QStringLiteral("Filtro inválido: ") + why);
    }
    void expectSymbol(const char* symbol) {
        if (!isSymbol(symbol))
            fail(QStringLiteral("esperado '%1'").arg(QLatin1String(symbol)));
        ++m_pos;
    }

    NodePtr join(Op op, NodePtr left, NodePtr right) {
        auto node = std::make_unique<TDataFilter::Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Left-associative. "a = 1 or b = 2 and c = 3" becomes a = 1 or (b = 2 and c = 3), since
    // andExpr takes the and first.
    NodePtr orExpr() {
        NodePtr left = andExpr();
        while (isWord("or")) {
            ++m_pos;
            left = join(Op::Or, std::move(left), andExpr());
        }
        return left;
    }

    NodePtr andExpr() {
        NodePtr left = notExpr();
        while (isWord("and")) {
            ++m_pos;
            left = join(Op::And, std::move(left), notExpr());
        }
        return left;
    }

    NodePtr notExpr() {
        // not takes only the next operand: "not a = 1 and b = 2" is (not a = 1) and b = 2.
        if (isWord("not")) {
            ++m_pos;
            return join(Op::Not, notExpr(), nullptr);
        }
        if (isSymbol("(")) {
            ++m_pos;
            NodePtr inner = orExpr();
            expectSymbol(")");
            return inner;
        }
        return comparison();
    }

    Literal literal() {
        bool negative = false;
        // A minus is accepted only before a number; before a text it ends in the error below.
        if (isSymbol("-")) {
            negative = true;
            ++m_pos;
        }
        const Token token = take();
        Literal value;
        if (token.kind == Token::Text && !negative) {
            value.isText = true;
            value.text = stripRight(token.text).toString();
        } else if (token.kind == Token::Number) {
            bool ok = false;
            value.number = token.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("número '%1' inválido").arg(token.text));
            if (negative)
                value.number = -value.number;
            value.isNumber = true;
            // The text keeps the sign and digits as written, so scaleLiteral works from them
            // exactly rather than from the double.
            value.text = (negative ? QStringLiteral("-") : QString()) + token.text;
        } else {
            fail(QStringLiteral("esperado um valor e encontrado '%1'").arg(token.text));
        }
        return value;
    }

    NodePtr comparison() {
        if (peek().kind != Token::Word)
            fail(
                QStringLiteral("esperado o nome de uma coluna e encontrado '%1'").arg(peek().text));
        const QString name = take().text;
        // FindField resolves the name; the loop below then finds its index by comparing field
        // addresses.
        const TField* field = m_data.FindField(name);
        if (!field)
            fail(QStringLiteral("coluna '%1' não encontrada").arg(name));
        auto node = std::make_unique<TDataFilter::Node>();
        for (int i = 0; i < m_data.FieldCount(); ++i)
            if (&m_data.Field(i) == field)
                node->column = i;
        if (isWord("is")) {
            ++m_pos;
            node->op = Op::IsNull;
            if (isWord("not")) {
                ++m_pos;
                node->op = Op::IsNotNull;
            }
            if (!isWord("null"))
                fail(QStringLiteral("esperado 'null'"));
            ++m_pos;
            return node;
        }
        if (isWord("like")) {
            ++m_pos;
            node->op = Op::Like;
            // A text pattern arrives with trailing blanks removed, like the values it is matched
            // against.
            const Literal pattern = literal();
            QString regex;
            // '%' becomes .*, '_' becomes ., and every other character is escaped, so 'ab%'
            // matches any value starting with ab. The anchored pattern must cover the whole value,
            // and % crosses line breaks in memo texts.
            for (const QChar c : pattern.text)
                regex += c == '%'   ? QStringLiteral(".*")
                         : c == '_' ? QStringLiteral(".")
                                    : QRegularExpression::escape(QString(c));
            node->like = QRegularExpression(QRegularExpression::anchoredPattern(regex),
                                            QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        if (isWord("in")) {
            ++m_pos;
            node->op = Op::In;
            expectSymbol("(");
            node->literals.push_back(literal());
            while (isSymbol(",")) {
                ++m_pos;
                node->literals.push_back(literal());
            }
            expectSymbol(")");
            // numbers meet numeric columns as numbers; everything else compares as text
            const bool numeric = isNumeric(*field);
            for (Literal& value : node->literals) {
                if (numeric && !value.isText)
                    node->inNumbers.insert(value.number);
                else
                    node->addText(std::move(value.text));
            }
            // The values now live in the sets, which evaluate reads; the literals would go unused.
            node->literals.clear();
            return node;
        }
        static const std::pair<const char*, Op> ops[] = {
            {"=", Op::Eq},  {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt},
            {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
        for (const auto& [symbol, op] : ops)
            if (isSymbol(symbol)) {
                ++m_pos;
                node->op = op;
                node->literals.push_back(literal());
                prepareLiteral(*field, node->literals.back());
                return node;
            }
        fail(QStringLiteral("operador esperado depois de '%1'").arg(name));
    }

    // dates given as text are turned into day counts once, here
    // and a text compared with a number column is read as a number once, when it is one
    void prepareLiteral(const TField& field, Literal& value) {
        // Day counts come from TDateTime::value(), so date columns then compare through number().
        // A date that none of the formats reads throws from parseDate.
        if (field.IsTemporal() && value.isText) {
            value.number = parseDate(value.text).value();
            value.isNumber = true;
            value.isText = false;
        } else if (value.isText && isNumeric(field)) {
            value.number = value.text.trimmed().toDouble(&value.isNumber);
        }
        // When scaleLiteral refuses the text, isScaled stays false and the comparison falls back
        // to doubles.
        if (value.isNumber && field.HoldsScaledIntegers())
            scaleLiteral(value, field.Scale());
    }

    const TBaseData& m_data;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

template <typename T> bool compare(Op op, const T& a, const T& b) {
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    default: return false;
    }
}

} // namespace

TDataFilter::TDataFilter(const TBaseData& data, const QString& text) : m_data(data) {
    // A parse error throws from here, so no filter is built from invalid text.
    m_root = Parser(data, text).parse();
}

TDataFilter::~TDataFilter() = default;

bool TDataFilter::Accepts(int storageRow) const {
    return evaluate(*m_root, storageRow);
}

bool TDataFilter::evaluate(const Node& node, int storageRow) const {
    const auto eval = [&](const Node& child) { return evaluate(child, storageRow); };
    switch (node.op) {
    // And and Or short-circuit, so the right subtree is skipped when the left decides.
    case Op::And: return eval(*node.left) && eval(*node.right);
    case Op::Or: return eval(*node.left) || eval(*node.right);
    case Op::Not: return !eval(*node.left);
    default: break;
    }
    const TField& field = m_data.Field(node.column);
    const bool isNull = field.IsNullAt(size_t(storageRow));
    if (node.op == Op::IsNull)
        return isNull;
    // On a null row every comparison, like and in gives false, so "not x = 1" accepts null rows.
    if (node.op == Op::IsNotNull || isNull)
        return !isNull && node.op == Op::IsNotNull;
    const bool numeric = isNumeric(field);
    QString scratch;
    // Fetched only by the branches that need text. scratch holds the converted text of non-text
    // columns, since the view may point into it.
    const auto text = [&] { return stripRight(m_data.textView(field, storageRow, scratch)); };
    if (node.op == Op::Like)
        return node.like.match(text().toString()).hasMatch();
    if (node.op == Op::In) {
        // A numeric column checks the number set first, then the text set, so it matches members
        // given either way.
        if (numeric && !node.inNumbers.empty() &&
            node.inNumbers.count(m_data.number(field, storageRow)))
            return true;
        return node.hasText(text());
    }
    const Literal& value = node.literals.front();
    // Scaled literals are only set for columns holding scaled integers, which then compare without
    // doubles.
    if (value.isScaled)
        return compareScaled(node.op, field.IntegerAt(size_t(storageRow)), value);
    if (numeric && value.isNumber)
        return compare(node.op, m_data.number(field, storageRow), value.number);
    // Texts compare case-sensitively, with trailing spaces ignored on both sides.
    return compare(node.op, text(), QStringView(value.text));
}
