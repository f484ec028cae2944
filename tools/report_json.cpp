// The report as one JSON document, written with nlohmann-json. Its shape is
// documented in README.md ("zq-report").
#include <nlohmann/json.hpp>

#include "core/fprop.h"
#include "carts/cart_types.h"
#include "tools/bank_map.h"
#include "tools/report.h"
#include "tools/value_names.h"

namespace zq {
namespace {

using Json = nlohmann::ordered_json;

// Builds the object for one entry record, both for the entry list and for the file browser, whose
// index is -1. ordered_json keeps insertion order, so moving an assignment changes the order of
// the members in the document.
Json EntryJson(const ReportEntry& e) {
  // Started as an array so that an entry without help lines gives [] and not null.
  Json help = Json::array();
  for (const std::string& h : e.help) help.push_back(h);
  Json j;
  j["index"] = e.index;
  j["page"] = e.page;
  j["kind"] = e.isText ? "text" : "program";
  j["name"] = e.name;
  j["help"] = std::move(help);
  j["hotkey"] = e.hotkey.empty() ? Json(nullptr) : Json(e.hotkey);
  // A uint8_t goes out as a number, not as a character: 65 is written as 65, not "A".
  j["keyCode"] = e.keyCode;
  j["keyAlt"] = e.keyAlt;
  j["bank"] = e.bank;
  j["offset"] = e.offset;
  j["imageOffset"] = e.imageOffset;
  j["size"] = e.size;
  // Addresses are plain decimal numbers, as JSON has no hexadecimal: $0801 appears as 2049.
  j["loadAddress"] = e.loadAddr;
  j["loadType"] = e.loadMode;
  // Load type 0, which text lines have, gets its name here and is not passed to LoadModeName;
  // start type 0 is handled the same way below.
  j["loadTypeName"] = e.loadMode != 0 ? LoadModeName(e.loadMode) : "none";
  j["startType"] = e.startMode;
  j["startTypeName"] = e.startMode != 0 ? StartModeName(e.startMode) : "none";
  j["startAddress"] = e.startAddr;
  j["confReg"] = e.confReg;
  j["config"] = e.config;
  j["mode"] = CartModeName(CartModeOfConfig(e.config));
  j["hardware"] = e.hardware;
  // The hardware codes $40, $80 and $10 are 64, 128 and 16 in decimal, the values `Report::system`
  // uses, so one name function serves both.
  j["hardwareName"] = SystemTypeName(e.hardware);
  j["cbm80"] = e.cbm80;
  j["screenLength"] = e.screenLength;
  j["recordOffset"] = e.recordOffset;
  j["recordSize"] = e.recordSize;
  return j;
}

}  // namespace

std::string ReportJson(const Report& r) {
  Json doc;
  doc["file"] = {{"name", r.fileName}, {"kind", r.fromCrt ? "crt" : "raw"}, {"size", r.fileSize}};
  doc["cartridge"] = {{"type", r.cartType},
                      {"name", r.cartName},
                      {"imageType", r.imageType},
                      {"system", r.system},
                      {"systemName", SystemTypeName(r.system)},
                      {"builderVersion", r.builderVersion}};
  doc["image"] = {{"size", r.imageSize},
                  {"end", r.imageEnd},
                  {"bankSize", r.bankSize},
                  {"bankSizeLogical", r.bankSizeLogical},
                  {"bankOrder", r.reversed ? "reversed" : "natural"},
                  {"windowEnd", r.windowEnd},
                  {"holeStart", r.holeStart},
                  {"holeEnd", r.holeEnd}};
  Json banks = Json::array();
  // Each inner brace pair is a name and its value, which nlohmann-json turns into an object;
  // without a string in first place the list would become an array.
  for (const ReportBank& b : r.banks)
    banks.push_back({{"bank", b.bank}, {"size", b.size}, {"usable", b.usable}, {"used", b.used}, {"free", b.free}});
  doc["banks"] = std::move(banks);

  Json items = Json::array();
  for (const ReportItem& item : r.items) {
    Json runs = Json::array();
    for (const ImageRun& run : item.runs) runs.push_back({{"offset", run.offset}, {"size", run.size}});
    // Items that are no program carry entry -1, written as null; 0 is a real index, hence the test
    // for >= 0.
    items.push_back({{"kind", ReportItemKindName(item.kind)},
                     {"entry", item.entry >= 0 ? Json(item.entry) : Json(nullptr)},
                     {"imageOffset", item.imageOffset},
                     {"size", item.size},
                     {"colour", BankMapColourText(BankMapItemColour(item))},
                     {"runs", std::move(runs)}});
  }
  doc["items"] = std::move(items);

  Json pages = Json::array();
  for (const ReportPage& p : r.pages)
    pages.push_back({{"number", p.number},
                     {"count", p.count},
                     {"imageOffset", p.imageOffset},
                     {"size", p.size},
                     {"entries", p.entries},
                     {"firstEntry", p.firstEntry},
                     {"browser", p.hasBrowser}});
  doc["pages"] = std::move(pages);
  // The key is present in every document, with null when there is no browser.
  doc["browser"] = r.browser ? EntryJson(*r.browser) : Json(nullptr);
  Json entries = Json::array();
  for (const ReportEntry& e : r.entries) entries.push_back(EntryJson(e));
  doc["entries"] = std::move(entries);

  Json warnings = Json::array();
  // `entry` is written as it stands, so a -1 is not turned into null as it is for items.
  for (const ReportWarning& w : r.warnings)
    warnings.push_back({{"check", ReportCheckName(w.check)}, {"entry", w.entry}, {"message", w.message}});
  doc["warnings"] = std::move(warnings);
  // Every text is ASCII (the report's texts are made so); a byte that is not
  // valid UTF-8 would be replaced rather than throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zq
