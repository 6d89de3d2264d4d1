// The table and memo files at byte level: a hand-made FoxPro 2.x table opens and reads right, a
// table the engine writes has the same bytes, every field type and width survives a round trip,
// memos take the blocks they should, and damaged files are refused with a message naming them.

#include "TableTestSupport.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/Table.h"

using namespace xbase;
using namespace tabletest;

namespace
{

// The brace list builds a four-character string, so zero bytes stay in it: le32(1024) gives 00 04
// 00 00. A C string literal without a length would stop at the first zero. The table header and
// the index pages are little-endian.
std::string le32(std::uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
// Memo files store their numbers high byte first, unlike the table header, so be32(11) gives 00 00
// 00 0B. Mixing up the two helpers would still give four bytes, only with another value.
std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// One 32-byte field descriptor. Its name, type, width and decimals sit at bytes 0, 11, 16 and 17,
// and everything else stays zero. writtenTableMatchesTheLayout compares whole files, so the engine
// has to leave those other bytes zero as well.
std::string descriptor(const std::string &name, char type, int width, int decimals)
{
    std::string d(32, '\0');
    // Overwrites as many bytes as the name is long, so the string stays 32 bytes and the name is
    // padded with zeros. A name of up to 10 characters leaves at least one zero before the type at
    // byte 11.
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = char(width);
    d[17] = char(decimals);
    return d;
}

// people.dbf: USERNAME C(10), CNT N(5,0), NOTES M(10); SMITH/42/block 8, SMALL/-7/none (deleted),
// JONES/0/block 9.
std::string peopleDbf(std::uint8_t flags = 0x01)
{
    // The lengths in this header must agree with what follows. The header length 0x82 is 130: 32
    // bytes, three descriptors of 32, and the two bytes 0D 00. The record length 0x1A is 26: one
    // deletion flag, then 10, 5 and 10. With three records and the end mark the file has 130 + 78
    // + 1 = 209 bytes. The damage tests below rely on these offsets.
    std::string h =
        std::string("\xF5\x7E\x0C\x1F", 4) + le32(3) + std::string("\x82\x00\x1A\x00", 4);
    h += std::string(16, '\0');
    // Byte 28 of the header. The default 0x01 announces an index file beside the table, so tests
    // that write no people.cdx pass 0x00.
    h += char(flags);
    h += std::string(3, '\0');
    h += descriptor("USERNAME", 'C', 10, 0) + descriptor("CNT", 'N', 5, 0) +
         descriptor("NOTES", 'M', 10, 0);
    h += std::string("\x0D\x00", 2);
    // Byte 0 is the deletion flag, blank for a live record and '*' for a deleted one. Text is
    // padded on the right, numbers and memo block numbers on the left. Ten blanks in the memo
    // field mean no memo.
    h += " SMITH        42         8";
    h += "*SMALL        -7          ";
    h += " JONES         0         9";
    h += '\x1A';
    return h;
}

// A memo file with 64-byte blocks. The 512-byte header covers blocks 0 to 7, so the first memo is
// at block 8. Each memo starts with a type and a length of four bytes each. "Hello" needs 13 bytes
// and fits in block 8; the 60 characters need 68 and take blocks 9 and 10, which makes 11 the next
// free block.
std::string peopleFpt()
{
    std::string f = be32(11) + std::string("\x00\x00\x00\x40", 4) + "Harbour" + '\0';
    f.resize(512, '\0');
    f += be32(1) + be32(5) + "Hello";
    f.resize(576, '\0');
    f += be32(1) + be32(60) + std::string(60, 'x');
    // The last run is not padded: the file ends at byte 576 + 68 = 644, although block 10 would
    // reach to 704. A reader has to accept this short last block.
    return f;
}

// people.cdx as another FoxPro-family program wrote it: one tag USERNAME on USERNAME.
std::string peopleCdx()
{
    // Six pages of 512 bytes, zero wherever nothing is put. Each put replaces as many bytes as it
    // writes, so the size never changes and the offsets can be read as file positions.
    std::string f(3072, '\0');
    auto put = [&](std::size_t at, const std::string &bytes) {
        f.replace(at, bytes.size(), bytes);
    };
    // The explicit lengths here and below keep the zero bytes, at which a plain literal would end.
    // A changed literal needs its length changed too.
    const std::string tail = std::string("\x00\x04\x00\x02", 4);
    // The first four bytes give the position of the root page: 1024 is 0x400, the page filled
    // below. The tag's own header at 0x600 does the same with 2560, which is 0xA00.
    put(0x000,
        le32(1024) + std::string(8, '\0') + std::string("\x0A\x00\xE0\x01", 4) + tail + "RCHB");
    put(0x1F6, std::string("\x00\x00\x01\x00\x01\x00\x00\x00\x01\x00", 10));
    put(0x400, std::string("\x03\x00\x01\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xDD\x01\xFF\xFF"
                           "\x00\x00\x0F\x0F\x10\x04\x04\x03\x00\x06\x20",
                           27));
    // Key text is packed against the end of its page: eight bytes from 0x5F8 end exactly at 0x600.
    put(0x5F8, "USERNAME");
    put(0x600, le32(2560) + std::string(8, '\0') + std::string("\x0A\x00\x60\x01", 4) + tail);
    put(0x7F6, std::string("\x00\x00\x09\x00\x01\x00\x00\x00\x09\x00", 10));
    put(0x800, "USERNAME");
    put(0xA00, std::string("\x03\x00\x03\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xD2\x01\xFF\xFF"
                           "\x00\x00\x0F\x0F\x10\x04\x04\x03\x03\x00\x50\x02\x00\x50\x01\x00\x52",
                           33));
    // The keys run backwards from the page end, 0xBF3 + 13 = 0xC00, in the order JONES, SMALL,
    // SMITH. SMITH shares its first two letters with SMALL before it, so only ITH is stored. The
    // deleted record's key is in the index too.
    put(0xBF3, "ITHSMALLJONES");
    return f;
}

// The same three fields as in peopleDbf, but with names in mixed case. The file must still hold
// USERNAME and CNT in capitals, because the written table is compared with the hand-made one byte
// for byte.
std::vector<FieldSpec> peopleFields()
{
    return {{"username", 'C', 10, 0}, {"Cnt", 'N', 5, 0}, {"NOTES", 'M', 10, 0}};
}

} // namespace

// Each test works in a Scratch directory of its own and reaches the engine through Table and
// Cursor. Reading is checked against the hand-made bytes above and writing against the same bytes,
// so a mistake made alike in reader and writer cannot cancel itself out. The damage tests change a
// few of those bytes and look for the matching complaint.
class DbfFileTest : public QObject
{
    Q_OBJECT

private slots:
    void handMadeTableReads()
    {
        Scratch dir;
        writeFile(dir.path("people.dbf"), peopleDbf(0x00));
        writeFile(dir.path("people.fpt"), peopleFpt());
        auto table = Table::open(dir.path("PEOPLE"), ShareMode::Shared); // any case, no extension
        XB_VERIFY_OK(table);
        Table &t = **table;
        QCOMPARE(t.recordCount(), 3u);
        QCOMPARE(t.fields().size(), std::size_t(3));
        // The deletion flag takes byte 0 of the record, so the first field starts at 1 and CNT at
        // 1 + 10 = 11.
        QCOMPARE(t.fields()[1].offset, 11);
        Cursor c(t);
        const char *names[] = {"SMITH", "SMALL", "JONES"};
        const double counts[] = {42, -7, 0};
        const std::string memos[] = {"Hello", "", std::string(60, 'x')};
        // The cursor starts on record 1 and visits records in file order. The deleted record 2 is
        // not skipped; it only reports its flag.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!c.eof());
            QCOMPARE(*c.text("UserName"), std::string(names[i]));
            QCOMPARE(*c.number("cnt"), counts[i]);
            QCOMPARE(*c.text("notes"), memos[i]);
            QCOMPARE(c.isDeleted(), i == 1);
            XB_VERIFY_OK(c.skip());
        }
        QVERIFY(c.eof());
        // Past the last record the cursor stands at the record count plus one, here 3 + 1.
        QCOMPARE(c.recordNumber(), 4u);
    }

    void anotherProgramsIndexIsUsedAndKept()
    {
        Scratch dir;
        writeFile(dir.path("people.dbf"), peopleDbf());
        writeFile(dir.path("people.fpt"), peopleFpt());
        writeFile(dir.path("people.cdx"), peopleCdx());
        auto table = Table::open(dir.path("people.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        QCOMPARE((*table)->tagCount(), 1);
        QCOMPARE((*table)->tags()[0].expression, std::string("USERNAME"));
        XB_VERIFY_OK((*table)->checkIntegrity());
        Cursor c(**table);
        QVERIFY(c.setOrder(std::string_view("username")));
        XB_VERIFY_OK(c.goTop());
        QCOMPARE(*c.text("USERNAME"), std::string("JONES"));
        // A shorter key finds the first entry that starts with it. SMALL comes earlier in the
        // index but does not match SMI, so the cursor lands on SMITH, record 1.
        XB_VERIFY_OK(c.seek("SMI"));
        QCOMPARE(c.recordNumber(), 1u);
        QCOMPARE(*c.text("NOTES"), std::string("Hello"));
        // The append goes through the table while the cursor stays on record 1, so the setText
        // after it renames SMITH and not the new record. Both changes must reach the index: the
        // integrity check and the new first key ADAMS show that.
        XB_VERIFY_OK(appendTexts(**table, {"ADAMS", "1", "new"}));
        XB_VERIFY_OK(c.setText("USERNAME", "SMYTHE"));
        XB_VERIFY_OK((*table)->checkIntegrity());
        XB_VERIFY_OK(c.goTop());
        QCOMPARE(*c.text("USERNAME"), std::string("ADAMS"));
        // peopleCdx leaves bytes 8 to 11 zero, so any other value there was written by the engine.
        // The file is read while the table is still open, so the change must already have reached
        // it.
        QVERIFY(readFile(dir.path("people.cdx")).substr(8, 4) !=
                std::string(4, '\0')); // counter bumped
    }

    void writtenTableMatchesTheLayout()
    {
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("people.dbf"), peopleFields()));
        {
            // The inner block closes the table before its bytes are compared.
            auto table = Table::open(dir.path("people.dbf"), ShareMode::Exclusive);
            XB_VERIFY_OK(table);
            XB_VERIFY_OK(appendTexts(**table, {"SMITH", "42", "Hello"}));
            XB_VERIFY_OK(appendTexts(**table, {"SMALL", "-7", ""}));
            XB_VERIFY_OK(appendTexts(**table, {"JONES", "0", std::string(60, 'x')}));
            XB_VERIFY_OK((*table)->setDeleted(2, true));
        }
        std::string written = readFile(dir.path("people.dbf"));
        // No index was created, so the flag byte must be 0x00.
        std::string expected = peopleDbf(0x00);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written[1] >= 126); // years since 1900
        // The three date bytes depend on the day of the run, so they are taken from the reference
        // before the whole files are compared.
        written.replace(1, 3, expected.substr(1, 3));
        QCOMPARE(written, expected);

        const std::string memo = readFile(dir.path("people.fpt"));
        const std::string reference = peopleFpt();
        // Only the first eight bytes are compared, because the text after them in the reference is
        // not part of what the engine has to reproduce.
        QCOMPARE(memo.substr(0, 8), reference.substr(0, 8)); // next free 11, block size 64
        QCOMPARE(memo.substr(512, 13), reference.substr(512, 13));
        QCOMPARE(memo.substr(576, 68), reference.substr(576, 68));
        QCOMPARE(memo.size(), std::size_t(512 + 3 * 64)); // runs padded to whole blocks
    }

    // The stored column is the exact content of the field, blanks included, while readBack is what
    // the cursor returns. They differ where padding is dropped: 42 in a field of width 5 is stored
    // with three leading blanks and read back as 42.
    void roundTrips_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // the field's bytes
        QTest::addColumn<QString>("readBack");

        QTest::newRow("C 1") << 'C' << 1 << 0 << "Y"
                             << "Y"
                             << "Y";
        QTest::newRow("C padded") << 'C' << 6 << 0 << "ab"
                                  << "ab    "
                                  << "ab";
        QTest::newRow("C full 254")
            << 'C' << 254 << 0 << QString(254, 'z') << QString(254, 'z') << QString(254, 'z');
        QTest::newRow("C blank") << 'C' << 4 << 0 << ""
                                 << "    "
                                 << "";
        // Only trailing blanks are padding; leading ones belong to the value.
        QTest::newRow("C leading blanks kept") << 'C' << 5 << 0 << "  a"
                                               << "  a  "
                                               << "  a";
        QTest::newRow("N integer") << 'N' << 5 << 0 << "42"
                                   << "   42"
                                   << "42";
        QTest::newRow("N negative") << 'N' << 5 << 0 << "-7"
                                    << "   -7"
                                    << "-7";
        // Missing decimals are filled in when the value is stored, so 12.5 comes back as 12.50 and
        // not as it was typed.
        QTest::newRow("N decimals") << 'N' << 6 << 2 << "12.5"
                                    << " 12.50"
                                    << "12.50";
        QTest::newRow("N rounded") << 'N' << 6 << 2 << "1.005001"
                                   << "  1.01"
                                   << "1.01";
        QTest::newRow("N width 1") << 'N' << 1 << 0 << "9"
                                   << "9"
                                   << "9";
        // Twenty digits are more than a double can hold exactly, so the digits must survive as
        // text all the way.
        QTest::newRow("N width 20") << 'N' << 20 << 0 << "12345678901234567890"
                                    << "12345678901234567890"
                                    << "12345678901234567890";
        QTest::newRow("N blank") << 'N' << 3 << 0 << ""
                                 << "   "
                                 << "";
        // Rounding to one decimal leaves zero, and the minus sign must go with the lost digits.
        QTest::newRow("N minus zero") << 'N' << 5 << 1 << "-0.01"
                                      << "  0.0"
                                      << "0.0";
        QTest::newRow("L true") << 'L' << 1 << 0 << ".t."
                                << "T"
                                << "T";
        QTest::newRow("L false") << 'L' << 1 << 0 << "N"
                                 << "F"
                                 << "F";
        QTest::newRow("D") << 'D' << 8 << 0 << "20261231"
                           << "20261231"
                           << "20261231";
        // In a fresh memo file the first memo gets block 8, just behind the 512-byte header: 512 /
        // 64 = 8.
        QTest::newRow("M short") << 'M' << 10 << 0 << "hi"
                                 << "         8"
                                 << "hi";
        QTest::newRow("M bytes kept")
            << 'M' << 10 << 0 << QString("a\r\nb^~ \t") << "         8" << QString("a\r\nb^~ \t");
        QTest::newRow("M empty") << 'M' << 10 << 0 << ""
                                 << "          "
                                 << "";
    }

    void roundTrips()
    {
        QFETCH(char, type);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        Scratch dir;
        // TAIL stands right behind the tested field, so a value written one byte too wide, or a
        // wrong offset, shows up as damage to "end".
        const std::vector<FieldSpec> fields = {{"F", type, width, decimals}, {"TAIL", 'C', 3, 0}};
        XB_VERIFY_OK(Table::create(dir.path("t"), fields));
        {
            auto table = Table::open(dir.path("t"), ShareMode::Shared);
            XB_VERIFY_OK(table);
            XB_VERIFY_OK(appendTexts(**table, {value.toStdString(), "end"}));
        }
        // The table is opened again so that the values come from the file and not from what the
        // first Table object may still hold.
        auto table = Table::open(dir.path("t"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        auto record = (*table)->read(1);
        XB_VERIFY_OK(record);
        QCOMPARE(QString::fromStdString(std::string(record->raw(0))), stored);
        QCOMPARE(record->text(1), std::string("end"));
        Cursor c(**table);
        QCOMPARE(QString::fromStdString(*c.text("f")), readBack);
    }

    void valuesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("value");
        QTest::newRow("text too long") << 'C' << 3 << 0 << "abcd";
        QTest::newRow("number too wide") << 'N' << 3 << 0 << "1000";
        // With two decimals 10 becomes 10.00, five characters for a field of four.
        QTest::newRow("decimals push it over") << 'N' << 4 << 2 << "10";
        QTest::newRow("not a number") << 'N' << 5 << 0 << "12a";
        QTest::newRow("not logical") << 'L' << 1 << 0 << "maybe";
        // This value has exactly the eight characters of the field, so a check of the length alone
        // would let it through.
        QTest::newRow("not a date") << 'D' << 8 << 0 << "2026-1-1";
    }

    void valuesThatDoNotFitAreRefused()
    {
        QFETCH(char, type);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, value);
        Scratch dir;
        const std::vector<FieldSpec> fields = {{"F", type, width, decimals}};
        XB_VERIFY_OK(Table::create(dir.path("t"), fields));
        auto table = Table::open(dir.path("t"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        Cursor c(**table);
        XB_VERIFY_OK(c.appendBlank());
        const Status s = c.setText("F", value.toStdString());
        QVERIFY(!s.isOk());
        QVERIFY2(s.message().find("field F") != std::string::npos, s.message().c_str());
        // A refused value must not leave part of itself behind: the field keeps the blanks that
        // appendBlank gave it.
        QCOMPARE(c.record().raw(0), std::string_view(std::string(size_t(width), ' ')));
    }

    // A memo takes its length plus 8 bytes of run header, rounded up to blocks of 64. So 56 + 8 =
    // 64 fills one block, 57 needs a second, and 3000 + 8 = 3008 is exactly 47. An empty memo
    // takes no block at all.
    void memoBlocks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blocks");
        QTest::newRow("empty takes none") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("56 fills one") << 56 << 1;
        QTest::newRow("57") << 57 << 2;
        QTest::newRow("63") << 63 << 2;
        QTest::newRow("64") << 64 << 2;
        QTest::newRow("65") << 65 << 2;
        QTest::newRow("3000") << 3000 << 47;
    }

    void memoBlocks()
    {
        QFETCH(int, length);
        QFETCH(int, blocks);
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("m"), msgLogFields()));
        auto table = Table::open(dir.path("m"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        std::string text;
        for (int i = 0; i < length; ++i)
            text.push_back(char('a' + i % 26));
        // The fourth value goes to the memo field MSG, field 3 when counted from zero. The second
        // record's memo is one block long and must start right behind the first run.
        XB_VERIFY_OK(appendTexts(**table, {"", "", "", text, ""}));
        XB_VERIFY_OK(appendTexts(**table, {"", "", "", "next", ""}));
        const std::string fpt = readFile(dir.path("m.fpt"));
        // Byte 3 is the low byte of the next free block. It is enough on its own because the
        // largest case gives 8 + 47 + 1 = 56.
        QCOMPARE(std::uint8_t(fpt[3]), std::uint8_t(8 + blocks + 1)); // next free after both
        Cursor c(**table);
        QCOMPARE(*c.text("MSG"), text);
        XB_VERIFY_OK(c.skip());
        QCOMPARE(*c.text("MSG"), std::string("next"));
        // The block number stands right-aligned in ten characters, so after the 3000-byte memo the
        // field holds eight blanks and 55.
        QCOMPARE(std::string(c.record().raw(3)),
                 std::to_string(8 + blocks).insert(0, 10 - std::to_string(8 + blocks).size(), ' '));
    }

    // A replaced memo goes to fresh blocks and its old run stays as it was, so a crash before
    // the record points at the new one leaves the old text readable.
    void memoRewriteLeavesTheOldRunAlone()
    {
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("m"), msgLogFields()));
        auto table = Table::open(dir.path("m"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        XB_VERIFY_OK(appendTexts(**table, {"", "", "", std::string(100, 'a'), ""})); // 2 blocks
        XB_VERIFY_OK(appendTexts(**table, {"", "", "", "other", ""}));
        // Blocks 8 and 9, the run of the 100-byte memo: 100 + 8 = 108 bytes. "other" then takes
        // block 10, which leaves 11 as the next free block.
        const std::string firstRun = readFile(dir.path("m.fpt")).substr(8 * 64, 2 * 64);
        Cursor c(**table);
        XB_VERIFY_OK(c.setText("msg", std::string(120, 'b'))); // would fit, still moves
        QCOMPARE(std::string(c.record().raw(3)), std::string("        11"));
        QCOMPARE(readFile(dir.path("m.fpt")).substr(8 * 64, 2 * 64), firstRun);
        // The 120-byte memo filled blocks 11 and 12 exactly, since 120 + 8 = 128, so this one
        // starts at 13.
        XB_VERIFY_OK(c.setText("msg", std::string(200, 'c')));
        QCOMPARE(std::string(c.record().raw(3)), std::string("        13"));
        XB_VERIFY_OK(c.skip());
        QCOMPARE(*c.text("msg"), std::string("other"));
        XB_VERIFY_OK(c.skip(-1));
        QCOMPARE(*c.text("msg"), std::string(200, 'c'));
        // Emptying the memo blanks the reference in the record; no block is taken for an empty
        // text.
        XB_VERIFY_OK(c.setText("msg", ""));
        QCOMPARE(std::string(c.record().raw(3)), std::string(10, ' '));
    }

    void appendedCopyGetsItsOwnMemo()
    {
        Scratch dir;
        XB_VERIFY_OK(Table::create(dir.path("m"), msgLogFields()));
        auto table = Table::open(dir.path("m"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        XB_VERIFY_OK(appendTexts(**table, {"", "", "A", "original text", ""}));
        auto first = (*table)->read(1);
        XB_VERIFY_OK(first);
        XB_VERIFY_OK((*table)->append(*first)); // a copy of record 1, memo reference and all
        Cursor c(**table);
        // A new cursor stands on record 1, so this changes the original. The copy in record 2 must
        // go on reading the old text.
        XB_VERIFY_OK(c.setText("MSG", "changed"));
        XB_VERIFY_OK(c.skip());
        QCOMPARE(*c.text("MSG"), std::string("original text"));
        QVERIFY(c.record().raw(3) != (*table)->read(1)->raw(3));
    }

    // Offsets follow the layout of peopleDbf: the descriptors start at 32, 64 and 96, with the
    // type at +11 and the width at +16, and the end mark of the list is at 128. The complaint is
    // only a part of the expected message, so a reworded message in the engine has to keep that
    // part.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("offset"); // -1: truncate to `size`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("complaint");
        const int none = 0;
        QTest::newRow("empty dbf") << "people.dbf" << -1 << QByteArray() << 0 << "shorter";
        QTest::newRow("truncated header")
            << "people.dbf" << -1 << QByteArray() << 100 << "header length";
        // The records need 130 + 3 * 26 = 208 bytes, so a cut at 180 leaves the header whole and
        // breaks off inside record 2.
        QTest::newRow("truncated records")
            << "people.dbf" << -1 << QByteArray() << 180 << "records need";
        QTest::newRow("version") << "people.dbf" << 0 << QByteArray("\x99", 1) << none << "version";
        QTest::newRow("count past end")
            << "people.dbf" << 4 << QByteArray("\xFF\x00", 2) << none << "records need";
        // 0x1B is 27, but the flag and the three fields add up to 26.
        QTest::newRow("record length")
            << "people.dbf" << 10 << QByteArray("\x1B", 1) << none << "record length";
        // 0x60 is 96, where the third descriptor begins, so the header would end without the mark
        // that closes the field list.
        QTest::newRow("header length short")
            << "people.dbf" << 8 << QByteArray("\x60", 1) << none << "terminator";
        QTest::newRow("no terminator") << "people.dbf" << 128 << QByteArray("\x00", 1) << none
                                       << "runs past the header length";
        QTest::newRow("numeric width")
            << "people.dbf" << 64 + 16 << QByteArray("\x00", 1) << none << "numeric width";
        QTest::newRow("memo width")
            << "people.dbf" << 96 + 16 << QByteArray("\x04", 1) << none << "memo of width";
        QTest::newRow("unknown type")
            << "people.dbf" << 64 + 11 << QByteArray("G", 1) << none << "does not read";
        QTest::newRow("fpt block size 0")
            << "people.fpt" << 6 << QByteArray("\x00\x00", 2) << none << "block size 0";
        // Next free block 2 would lie within blocks 0 to 7, which the header occupies; a memo
        // written there would overwrite it.
        QTest::newRow("fpt next free in header")
            << "people.fpt" << 0 << QByteArray("\x00\x00\x00\x02", 4) << none
            << "inside the header";
        QTest::newRow("fpt short") << "people.fpt" << -1 << QByteArray() << 5 << "header";
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, size);
        QFETCH(QString, complaint);
        Scratch dir;
        writeFile(dir.path("people.dbf"), peopleDbf(0x00));
        writeFile(dir.path("people.fpt"), peopleFpt());
        const std::string target = dir.path(file.toStdString());
        const std::string before = readFile(target);
        std::string damaged = before;
        // A negative offset cuts the file to the given size. Otherwise the bytes are replaced one
        // for one, so the file keeps its length and only the intended damage is reported.
        if (offset < 0)
            damaged.resize(std::size_t(size));
        else
            damaged.replace(std::size_t(offset), std::size_t(bytes.size()), bytes.toStdString());
        writeFile(target, damaged);
        auto table = Table::open(dir.path("people.dbf"), ShareMode::Exclusive);
        QVERIFY(!table.isOk());
        const std::string &message = table.message();
        // The message must name the damaged file itself: people.fpt when the memo file is bad,
        // even though the table was opened by its dbf name.
        QVERIFY2(message.find(target) != std::string::npos, message.c_str());
        QVERIFY2(message.find(complaint.toStdString()) != std::string::npos, message.c_str());
        QCOMPARE(readFile(target), damaged); // nothing written to it
    }

    // Record 1 starts at 0x82 and its memo field 16 bytes later, after the flag, 10 and 5. The
    // field ends in 8 at +25, so writing 3 there names a header block, and 40 at +24 names a block
    // beyond the next free one, 11.
    void damagedRecordsAreReportedWhenRead_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("deletion flag") << 0x82 << QByteArray("X") << "deletion flag";
        QTest::newRow("memo reference") << 0x82 + 16 << QByteArray("12x4") << "memo reference";
        QTest::newRow("memo block in header")
            << 0x82 + 25 << QByteArray("3") << "inside the header";
        QTest::newRow("memo block past next free") << 0x82 + 24 << QByteArray("40") << "next free";
    }

    void damagedRecordsAreReportedWhenRead()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, complaint);
        Scratch dir;
        std::string dbf = peopleDbf(0x00);
        dbf.replace(std::size_t(offset), std::size_t(bytes.size()), bytes.toStdString());
        writeFile(dir.path("people.dbf"), dbf);
        writeFile(dir.path("people.fpt"), peopleFpt());
        auto table = Table::open(dir.path("people.dbf"), ShareMode::Shared);
        // Opening must succeed: damage inside a record is found when that record or its memo is
        // read, so one bad record does not lock out the rest of the table.
        XB_VERIFY_OK(table);
        // Starts as a good empty result, so that if the record itself fails, the message is taken
        // from the record and the memo is never read.
        Result<std::string> memo = std::string();
        auto record = (*table)->read(1);
        if (record)
            memo = (*table)->memo(*record, 2);
        const std::string message = record ? memo.message() : record.message();
        QVERIFY2(!record.isOk() || !memo.isOk(), "damage not reported");
        QVERIFY2(message.find(complaint.toStdString()) != std::string::npos, message.c_str());
    }

    void integrityCheckFindsSharedMemoBlocks()
    {
        Scratch dir;
        std::string dbf = peopleDbf(0x00);
        writeFile(dir.path("people.dbf"), dbf);
        writeFile(dir.path("people.fpt"), peopleFpt());
        {
            auto sound = Table::open(dir.path("people.dbf"), ShareMode::Shared);
            XB_VERIFY_OK(sound);
            XB_VERIFY_OK((*sound)->checkIntegrity());
        }
        dbf.replace(0x82 + 16, 10, "         9"); // record 1 now points at record 3's memo
        writeFile(dir.path("people.dbf"), dbf);
        auto table = Table::open(dir.path("people.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        const Status s = (*table)->checkIntegrity();
        QVERIFY(!s.isOk());
        QVERIFY2(s.message().find("share block 9") != std::string::npos, s.message().c_str());
    }

    void memoLengthPastTheEndIsRefused()
    {
        Scratch dir;
        writeFile(dir.path("people.dbf"), peopleDbf(0x00));
        std::string fpt = peopleFpt();
        // Replaces the length of the memo at block 9, four bytes behind its type. 60 becomes 1000,
        // far more than the 644-byte file can hold. Opening does not notice; the error comes when
        // record 3 asks for its memo.
        fpt.replace(576 + 4, 4, be32(1000));
        writeFile(dir.path("people.fpt"), fpt);
        auto table = Table::open(dir.path("people.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        auto record = (*table)->read(3);
        XB_VERIFY_OK(record);
        auto memo = (*table)->memo(*record, 2);
        QVERIFY(!memo.isOk());
        QVERIFY2(memo.message().find("runs past the end") != std::string::npos,
                 memo.message().c_str());
    }

    void creationRefusesBadLayouts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<char>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("complaint");
        // Eleven characters, one more than a name may have.
        QTest::newRow("long name") << "ELEVENCHARS" << 'C' << 5 << "1 to 10";
        QTest::newRow("digit first") << "1A" << 'C' << 5 << "starts with a letter";
        QTest::newRow("C too wide") << "A" << 'C' << 255 << "1 to 254";
        QTest::newRow("N too wide") << "A" << 'N' << 21 << "1 to 20";
        QTest::newRow("unknown type") << "A" << 'X' << 5 << "unknown field type";
        QTest::newRow("duplicate regardless of case") << "first" << 'C' << 5 << "appears twice";
    }

    void creationRefusesBadLayouts()
    {
        QFETCH(QString, name);
        QFETCH(char, type);
        QFETCH(int, width);
        QFETCH(QString, complaint);
        Scratch dir;
        // The first field is always good, so the refusal must come from the second. It also gives
        // the duplicate case something to clash with: "first" equals FIRST when case is ignored.
        const std::vector<FieldSpec> fields = {{"FIRST", 'C', 3, 0},
                                               {name.toStdString(), type, width, 0}};
        const Status s = Table::create(dir.path("bad"), fields);
        QVERIFY(!s.isOk());
        QVERIFY2(s.message().find(complaint.toStdString()) != std::string::npos,
                 s.message().c_str());
        // A refused layout must leave no table file behind.
        QVERIFY(!QFile::exists(QString::fromStdString(dir.path("bad.dbf"))));
    }
};

// Provides a QCoreApplication without any GUI, so the tests run where no display is available.
QTEST_GUILESS_MAIN(DbfFileTest)
#include "DbfFileTest.moc"
