// bench_generate: writes a deterministic auction-site document in the shape
// of the XMark benchmark data (regions with items, categories, a category
// graph, people, open and closed auctions).
//
//   bench_generate SIZE OUT.xml      SIZE is one of 10k, 1m, 20m, 100m
//
// The same SIZE always gives the same bytes: the random numbers come from a
// fixed-seed splitmix64 generator, never from the clock or from <random>,
// whose distributions differ between standard libraries.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // An integer in [lo, hi].
  long range(long lo, long hi) {
    return lo + static_cast<long>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool percent(int p) { return range(1, 100) <= p; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) {
    return list[range(0, N - 1)];
  }

 private:
  uint64_t state_;
};

// Buffers the document and hands it to the file in large blocks.
class Writer {
 public:
  explicit Writer(FILE* file) : file_(file) { buf_.reserve(kBlock * 2); }
  ~Writer() { flush(); }

  Writer& raw(const char* s) {
    buf_ += s;
    return check();
  }
  Writer& num(long n) {
    char tmp[24];
    buf_.append(tmp, std::to_chars(tmp, tmp + sizeof tmp, n).ptr);
    return check();
  }
  // Cents as a decimal amount, e.g. 1234 -> "12.34".
  Writer& money(long cents) {
    num(cents / 100).raw(".");
    if (cents % 100 < 10) raw("0");
    return num(cents % 100);
  }
  // Character data or attribute value, with markup characters escaped.
  Writer& esc(const char* s, bool attribute = false) {
    for (; *s; ++s) {
      switch (*s) {
        case '&': buf_ += "&amp;"; break;
        case '<': buf_ += "&lt;"; break;
        case '>': buf_ += "&gt;"; break;
        case '"': buf_ += attribute ? "&quot;" : "\""; break;
        default: buf_ += *s;
      }
    }
    return check();
  }
  void flush() {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), file_);
    buf_.clear();
  }

 private:
  static constexpr size_t kBlock = 1 << 20;
  Writer& check() {
    if (buf_.size() >= kBlock) flush();
    return *this;
  }
  FILE* file_;
  std::string buf_;
};

const char* const kWords[] = {
    "about",    "above",     "across",   "after",    "again",    "against",
    "almost",   "alone",     "along",    "already",  "always",   "among",
    "ancient",  "answer",    "antique",  "armour",   "autumn",   "battle",
    "beauty",   "before",    "behold",   "better",   "blood",    "bright",
    "brother",  "castle",    "cause",    "certain",  "change",   "chamber",
    "clock",    "colour",    "comfort",  "country",  "course",   "crown",
    "cunning",  "daughter",  "death",    "desire",   "doubt",    "dream",
    "duke",     "earth",     "england",  "enough",   "eternal",  "father",
    "favour",   "fellow",    "fire",     "flower",   "fortune",  "friend",
    "garden",   "gentle",    "ghost",    "glass",    "golden",   "grace",
    "great",    "heart",     "heaven",   "honest",   "honour",   "horse",
    "hour",     "house",     "humble",   "jewel",    "justice",  "kingdom",
    "knight",   "lady",      "letter",   "light",    "little",   "lord",
    "love",     "madam",     "majesty",  "master",   "mercy",    "money",
    "morning",  "mother",    "music",    "nature",   "night",    "noble",
    "nothing",  "office",    "order",    "patience", "peace",    "people",
    "picture",  "pleasure",  "poor",     "power",    "prince",   "purpose",
    "queen",    "reason",    "rich",     "ring",     "royal",    "season",
    "secret",   "servant",   "shadow",   "silver",   "sister",   "soldier",
    "sorrow",   "spirit",    "spring",   "star",     "stone",    "summer",
    "sword",    "table",     "tears",    "thunder",  "tongue",   "tower",
    "treasure", "truth",     "velvet",   "virtue",   "voice",    "water",
    "wealth",   "welcome",   "winter",   "wisdom",   "wonder",   "world",
    "worthy",   "youth",     "and",      "the",      "of",       "with",
    "for",      "that",      "this",     "shall",    "will",     "their",
};
const char* const kForeignWords[] = {
    "café",     "naïve",     "façade",   "déjà vu",  "señor",    "Zürich",
    "Ærøskøbing", "crème brûlée", "smörgåsbord", "piñata", "jalapeño",
    "δημοπρασία", "αγορά",   "θησαυρός", "Ελλάδα",   "аукцион",  "товар",
    "сокровище", "Москва",   "競売",     "商品",     "東京",     "価格",
    "拍卖",     "北京",      "경매",     "서울",
};
const char* const kTrickyWords[] = {
    "AT&T",     "R&D",       "<rare>",   "\"mint\"", "5 > 3",    "a<b",
    "O'Neil's", "'as is'",   "&amp;",    "x\"y",     "<!--no-->", "]]>",
};
const char* const kFirstNames[] = {
    "Anna",  "Bruno", "Chen",   "Dmitri", "Elena",   "François", "Giulia",
    "Hiro",  "Ingrid", "Jürgen", "Kofi",  "Lucía",   "Mehmet",   "Nadia",
    "Olaf",  "Priya", "Quentin", "Rosa",  "Søren",   "Tomás",    "Ursula",
    "Viktor", "Wen",  "Xavier", "Yuki",   "Zoë",     "Ελένη",    "Дмитрий",
    "美咲",   "Seán",
};
const char* const kLastNames[] = {
    "Abe",     "Bianchi",  "Castro",  "Dubois",  "Eriksen",    "Fischer",
    "García",  "Hansen",   "Ivanov",  "Jansen",  "Kowalski",   "Larsen",
    "Müller",  "Nakamura", "O'Brien", "Petrov",  "Quinn",      "Rossi",
    "Schmidt", "Tanaka",   "Ueda",    "Vargas",  "Weber",      "Xu",
    "Yılmaz",  "Zhang",    "D'Angelo", "Παπαδόπουλος", "Иванова", "田中",
};
const char* const kCities[] = {
    "Amsterdam", "Athens",  "Berlin", "Boston",   "Chicago", "Dallas",
    "Denver",    "Genève",  "Kraków", "Lisbon",   "Madrid",  "Montréal",
    "Nairobi",   "Osaka",   "Paris",  "Portland", "Seattle", "Sydney",
    "São Paulo", "Toronto", "Warsaw", "Zürich",   "Москва",  "東京",
};
const char* const kCountries[] = {
    "United States", "United States", "United States", "United States",
    "United States", "Germany",       "France",        "Japan",
    "Brazil",        "Canada",        "Australia",     "Kenya",
    "Côte d'Ivoire", "España",        "Ελλάδα",        "Россия",
    "日本",          "Trinidad & Tobago",
};
const char* const kEducation[] = {"High School", "College", "Graduate School",
                                  "Other"};
const char* const kDepartments[] = {
    "Books & Magazines", "Toys \"R\" Fun", "Art <Modern>",
    "Tools & 'Hardware'", "Café & Küche", "Антиквариат", "骨董品", "Αρχαία",
};
const char* const kPayments[] = {"Money order", "Creditcard", "Personal Check",
                                 "Cash"};
const char* const kShipping[] = {
    "Will ship only within country", "Will ship internationally",
    "Buyer pays fixed shipping charges", "See description for charges"};
const char* const kDomains[] = {"example.com", "example.org", "mail.example",
                                "auction.example"};

// Counts at scale 1, as in XMark; the document's size grows with the scale.
struct Region {
  const char* name;
  long items;
};
const Region kRegions[] = {{"africa", 550},  {"asia", 2000},
                           {"australia", 2200}, {"europe", 6000},
                           {"namerica", 10000}, {"samerica", 1000}};
constexpr size_t kLargestRegion = 4;
constexpr long kCategories = 1000;
constexpr long kPeople = 25500;
constexpr long kOpenAuctions = 12000;
constexpr long kClosedAuctions = 9750;
// Bytes written at scale 1; a size name is turned into a scale through it.
constexpr double kBytesAtScaleOne = 82e6;

class Generator {
 public:
  Generator(Writer& out, double scale)
      : out_(out),
        rng_(20240601),
        categories_(count(kCategories, scale, 2)),
        people_(count(kPeople, scale, 3)),
        open_(count(kOpenAuctions, scale, 1)),
        closed_(count(kClosedAuctions, scale, 1)) {
    // Small documents leave some regions empty, but never all of them.
    for (const Region& r : kRegions) {
      region_items_[&r - kRegions] = count(r.items, scale, 0);
      items_ += region_items_[&r - kRegions];
    }
    if (items_ == 0) region_items_[kLargestRegion] = items_ = 1;
  }

  void site() {
    out_.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<site>\n<regions>\n");
    long id = 0;
    for (const Region& r : kRegions) {
      out_.raw("<").raw(r.name).raw(">\n");
      for (long i = 0; i < region_items_[&r - kRegions]; ++i) item(id++);
      out_.raw("</").raw(r.name).raw(">\n");
    }
    out_.raw("</regions>\n<categories>\n");
    for (long i = 0; i < categories_; ++i) category(i);
    out_.raw("</categories>\n<catgraph>\n");
    for (long i = 0; i < categories_; ++i) {
      out_.raw("<edge from=\"category").num(rng_.range(0, categories_ - 1));
      out_.raw("\" to=\"category").num(rng_.range(0, categories_ - 1));
      out_.raw("\"/>\n");
    }
    out_.raw("</catgraph>\n<people>\n");
    for (long i = 0; i < people_; ++i) person(i);
    out_.raw("</people>\n<open_auctions>\n");
    for (long i = 0; i < open_; ++i) open_auction(i);
    out_.raw("</open_auctions>\n<closed_auctions>\n");
    for (long i = 0; i < closed_; ++i) closed_auction(i);
    out_.raw("</closed_auctions>\n</site>\n");
  }

 private:
  static long count(long at_scale_one, double scale, long minimum) {
    long n = std::lround(at_scale_one * scale);
    return n < minimum ? minimum : n;
  }

  void word() {
    int roll = static_cast<int>(rng_.range(1, 100));
    if (roll <= 4) {
      out_.esc(rng_.pick(kTrickyWords));
    } else if (roll <= 12) {
      out_.esc(rng_.pick(kForeignWords));
    } else {
      out_.raw(rng_.pick(kWords));
    }
  }
  void words(long n) {
    for (long i = 0; i < n; ++i) {
      if (i) out_.raw(" ");
      word();
    }
  }
  // Mixed content: words with bold, keyword and emph runs, sometimes nested.
  void inline_text(long n, int depth) {
    static const char* const kTags[] = {"bold", "keyword", "emph"};
    for (long i = 0; i < n; ++i) {
      if (i) out_.raw(" ");
      if (depth < 2 && rng_.percent(8)) {
        const char* tag = rng_.pick(kTags);
        out_.raw("<").raw(tag).raw(">");
        inline_text(rng_.range(1, 4), depth + 1);
        out_.raw("</").raw(tag).raw(">");
      } else {
        word();
      }
    }
  }
  void text(long lo, long hi) {
    out_.raw("<text>");
    inline_text(rng_.range(lo, hi), 0);
    out_.raw("</text>\n");
  }
  void parlist(int depth) {
    out_.raw("<parlist>\n");
    for (long i = rng_.range(1, 4); i > 0; --i) {
      out_.raw("<listitem>\n");
      if (depth < 2 && rng_.percent(20)) {
        parlist(depth + 1);
      } else {
        text(5, 40);
      }
      out_.raw("</listitem>\n");
    }
    out_.raw("</parlist>\n");
  }
  void description() {
    out_.raw("<description>\n");
    if (rng_.percent(60)) {
      text(10, 120);
    } else {
      parlist(0);
    }
    out_.raw("</description>\n");
  }
  void two_digits(long n) {
    if (n < 10) out_.raw("0");
    out_.num(n);
  }
  // A day as MM/DD/YYYY.
  void day(long first_year, long last_year) {
    two_digits(rng_.range(1, 12));
    out_.raw("/");
    two_digits(rng_.range(1, 28));
    out_.raw("/").num(rng_.range(first_year, last_year));
  }
  void date() {
    out_.raw("<date>");
    day(1998, 2001);
    out_.raw("</date>\n");
  }
  void person_ref(const char* tag) {
    out_.raw("<").raw(tag).raw(" person=\"person");
    out_.num(rng_.range(0, people_ - 1)).raw("\"/>\n");
  }
  // Auctions take the items in a scattered order, each item once while there
  // are as many auctions as items (a large prime stride is coprime to the
  // item count).
  void item_ref(long auction) {
    out_.raw("<itemref item=\"item").num(auction * 1000003 % items_);
    out_.raw("\"/>\n");
  }
  void annotation() {
    out_.raw("<annotation>\n");
    person_ref("author");
    if (rng_.percent(70)) description();
    out_.raw("<happiness>").num(rng_.range(1, 10)).raw("</happiness>\n");
    out_.raw("</annotation>\n");
  }
  void full_name() {
    out_.esc(rng_.pick(kFirstNames)).raw(" ").esc(rng_.pick(kLastNames));
  }
  void email() {
    out_.raw("mailto:").esc(rng_.pick(kLastNames)).raw("@");
    out_.raw(rng_.pick(kDomains));
  }

  void item(long id) {
    out_.raw("<item id=\"item").num(id).raw("\"");
    if (rng_.percent(10)) out_.raw(" featured=\"yes\"");
    out_.raw(">\n<location>").esc(rng_.pick(kCountries)).raw("</location>\n");
    out_.raw("<quantity>").num(rng_.percent(90) ? 1 : rng_.range(2, 5));
    out_.raw("</quantity>\n<name>");
    words(rng_.range(1, 4));
    out_.raw("</name>\n<payment>");
    long first = rng_.range(0, 3), n = rng_.range(1, 4 - first);
    for (long i = first; i < first + n; ++i) {
      if (i > first) out_.raw(", ");
      out_.raw(kPayments[i]);
    }
    out_.raw("</payment>\n");
    description();
    out_.raw("<shipping>").raw(rng_.pick(kShipping)).raw("</shipping>\n");
    for (long i = rng_.range(1, 5); i > 0; --i) {
      out_.raw("<incategory category=\"category");
      out_.num(rng_.range(0, categories_ - 1)).raw("\"/>\n");
    }
    out_.raw("<mailbox>\n");
    for (long i = rng_.range(0, 3); i > 0; --i) {
      out_.raw("<mail>\n<from>");
      full_name();
      out_.raw(" ");
      email();
      out_.raw("</from>\n<to>");
      full_name();
      out_.raw(" ");
      email();
      out_.raw("</to>\n");
      date();
      text(10, 60);
      out_.raw("</mail>\n");
    }
    out_.raw("</mailbox>\n</item>\n");
  }

  void category(long id) {
    out_.raw("<category id=\"category").num(id).raw("\" label=\"");
    out_.esc(rng_.pick(kDepartments), true).raw("\">\n<name>");
    words(rng_.range(1, 3));
    out_.raw("</name>\n");
    description();
    out_.raw("</category>\n");
  }

  void person(long id) {
    out_.raw("<person id=\"person").num(id).raw("\">\n<name>");
    full_name();
    out_.raw("</name>\n<emailaddress>");
    email();
    out_.raw("</emailaddress>\n");
    if (rng_.percent(50)) {
      out_.raw("<phone>+").num(rng_.range(1, 99)).raw(" (");
      out_.num(rng_.range(100, 999)).raw(") ").num(rng_.range(1000000, 9999999));
      out_.raw("</phone>\n");
    }
    if (rng_.percent(50)) {
      out_.raw("<address>\n<street>").num(rng_.range(1, 99)).raw(" ");
      out_.raw(rng_.pick(kWords)).raw(" St</street>\n<city>");
      out_.esc(rng_.pick(kCities)).raw("</city>\n<country>");
      out_.esc(rng_.pick(kCountries)).raw("</country>\n");
      if (rng_.percent(30)) {
        out_.raw("<province>").raw(rng_.pick(kWords)).raw("</province>\n");
      }
      out_.raw("<zipcode>").num(rng_.range(1, 99999)).raw("</zipcode>\n");
      out_.raw("</address>\n");
    }
    if (rng_.percent(40)) {
      out_.raw("<homepage>http://www.").raw(rng_.pick(kDomains));
      out_.raw("/~person").num(id).raw("</homepage>\n");
    }
    if (rng_.percent(40)) {
      out_.raw("<creditcard>");
      for (int i = 0; i < 4; ++i) {
        if (i) out_.raw(" ");
        out_.num(rng_.range(1000, 9999));
      }
      out_.raw("</creditcard>\n");
    }
    if (rng_.percent(75)) {
      out_.raw("<profile");
      if (rng_.percent(80)) {
        out_.raw(" income=\"").money(rng_.range(500000, 15000000)).raw("\"");
      }
      out_.raw(">\n");
      for (long i = rng_.range(0, 5); i > 0; --i) {
        out_.raw("<interest category=\"category");
        out_.num(rng_.range(0, categories_ - 1)).raw("\"/>\n");
      }
      if (rng_.percent(70)) {
        out_.raw("<education>").raw(rng_.pick(kEducation)).raw("</education>\n");
      }
      if (rng_.percent(70)) {
        out_.raw("<gender>").raw(rng_.percent(50) ? "male" : "female");
        out_.raw("</gender>\n");
      }
      out_.raw("<business>").raw(rng_.percent(50) ? "Yes" : "No");
      out_.raw("</business>\n");
      if (rng_.percent(60)) {
        out_.raw("<age>").num(rng_.range(18, 80)).raw("</age>\n");
      }
      out_.raw("</profile>\n");
    }
    if (rng_.percent(50)) {
      out_.raw("<watches>\n");
      for (long i = rng_.range(1, 6); i > 0; --i) {
        out_.raw("<watch open_auction=\"open_auction");
        out_.num(rng_.range(0, open_ - 1)).raw("\"/>\n");
      }
      out_.raw("</watches>\n");
    }
    out_.raw("</person>\n");
  }

  void open_auction(long id) {
    long current = rng_.range(100, 30000);
    out_.raw("<open_auction id=\"open_auction").num(id).raw("\">\n");
    out_.raw("<initial>").money(current).raw("</initial>\n");
    if (rng_.percent(40)) {
      out_.raw("<reserve>").money(current * rng_.range(11, 30) / 10);
      out_.raw("</reserve>\n");
    }
    for (long i = rng_.range(0, 12); i > 0; --i) {
      long increase = rng_.range(1, 40) * 150;
      current += increase;
      out_.raw("<bidder>\n");
      date();
      out_.raw("<time>");
      two_digits(rng_.range(0, 23));
      out_.raw(":");
      two_digits(rng_.range(0, 59));
      out_.raw(":");
      two_digits(rng_.range(0, 59));
      out_.raw("</time>\n");
      person_ref("personref");
      out_.raw("<increase>").money(increase).raw("</increase>\n</bidder>\n");
    }
    out_.raw("<current>").money(current).raw("</current>\n");
    if (rng_.percent(30)) {
      out_.raw("<privacy>").raw(rng_.percent(50) ? "Yes" : "No");
      out_.raw("</privacy>\n");
    }
    item_ref(id);
    person_ref("seller");
    annotation();
    out_.raw("<quantity>1</quantity>\n<type>");
    out_.raw(rng_.percent(80) ? "Regular" : "Featured").raw("</type>\n");
    out_.raw("<interval>\n<start>");
    day(2000, 2000);
    out_.raw("</start>\n<end>");
    day(2001, 2001);
    out_.raw("</end>\n</interval>\n</open_auction>\n");
  }

  void closed_auction(long id) {
    out_.raw("<closed_auction>\n");
    person_ref("seller");
    person_ref("buyer");
    item_ref(open_ + id);
    out_.raw("<price>").money(rng_.range(500, 50000)).raw("</price>\n");
    date();
    out_.raw("<quantity>").num(rng_.percent(90) ? 1 : rng_.range(2, 5));
    out_.raw("</quantity>\n<type>");
    out_.raw(rng_.percent(80) ? "Regular" : "Featured").raw("</type>\n");
    annotation();
    out_.raw("</closed_auction>\n");
  }

  Writer& out_;
  Rng rng_;
  long region_items_[sizeof kRegions / sizeof kRegions[0]] = {};
  long items_ = 0;
  long categories_, people_, open_, closed_;
};

struct Size {
  const char* name;
  double bytes;
};
const Size kSizes[] = {{"10k", 10e3}, {"1m", 1e6}, {"20m", 20e6}, {"100m", 100e6}};

}  // namespace

int main(int argc, char** argv) {
  const Size* size = nullptr;
  for (const Size& s : kSizes) {
    if (argc == 3 && std::strcmp(argv[1], s.name) == 0) size = &s;
  }
  if (!size) {
    std::fprintf(stderr, "usage: %s 10k|1m|20m|100m OUT.xml\n", argv[0]);
    return 2;
  }
  FILE* file = std::fopen(argv[2], "wb");
  if (!file) {
    std::perror(argv[2]);
    return 1;
  }
  {
    Writer out(file);
    Generator(out, size->bytes / kBytesAtScaleOne).site();
  }
  if (std::ferror(file) || std::fclose(file) != 0) {
    std::fprintf(stderr, "%s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
