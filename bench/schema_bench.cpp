// Reading a module's lesson content the way the player builds a module: a 200-node lesson and the
// step document of every node, each through token processing, binding and its finishing step; and
// hostile texts and lessons whose tokens and placeholders once cost time growing with their square.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "content/schema/AnotherDragAndDrop.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/ImageSlider.h"
#include "content/schema/ImageSwap.h"
#include "content/schema/LessonSection.h"
#include "content/schema/OrderSteps.h"
#include "content/schema/SchemaReader.h"
#include "platform/engine/Log.h"

using namespace cueplay;
using namespace cueplay::XMLSchema;

namespace {

// MakeModule gives node n the kind KINDS[n % 6], so 200 nodes make 33 full rounds plus one more
// PointAndClick and one more DragAndDrop. 33 of them are videos, which leaves 167 step documents
// for BM_ReadModuleContent to look up.
constexpr int NODES = 200;
// The order decides which node gets which kind, and the 6 in MakeModule must stay equal to the
// length of this list. A new kind also needs its own branch in StepDocument and in
// BM_ReadModuleContent, since both treat a name they don't know as OrderSteps.
const char* const KINDS[] = {"PointAndClick", "DragAndDrop", "Slider", "ImageSwap", "OrderSteps", "Video"};

// Writes the media block that each step document places right after its root tag. The node number
// goes into the file names, so no two documents carry the same text, and __MODULE_TYPE__ in the
// video path gives token processing work inside an element's value.
std::string Common(int n) {
    std::string t = "  <Videos><Video cropVideo=\"true\" enableVideoReplay=\"1\">videos/step" +
                    std::to_string(n) + "__MODULE_TYPE__</Video></Videos>\n  <Images>\n";
    for (int i = 0; i < 6; ++i)
        t += "    <Image>images/s" + std::to_string(n) + "_" + std::to_string(i) + ".png</Image>\n";
    t += "  </Images>\n  <HitImages>\n";
    for (int i = 0; i < 4; ++i)
        t += "    <Image>images/h" + std::to_string(n) + "_" + std::to_string(i) + ".png</Image>\n";
    t += "  </HitImages>\n  <CuePoints>\n";
    // Each loop start lies before its cue time: i = 0 gives 0.5 and 2.25, i = 1 gives 3.5 and
    // 5.25. The fractions are appended as text, so the numbers don't depend on how a double is
    // printed.
    for (int i = 0; i < 2; ++i)
        t += "    <CuePoint looping=\"true\" loopStart=\"" + std::to_string(i * 3) + ".5\"><Name>q" +
             std::to_string(i) + "</Name><Time>" + std::to_string(i * 3 + 2) + ".25</Time></CuePoint>\n";
    return t + "  </CuePoints>\n";
}

// Holds one token block for the type the benchmarks read with, "Pump", and one for another type,
// so both cases come up in the same sentence. The color tag is escaped because it has to arrive as
// text; unescaped, the XML parser would take it for a child element.
std::string Explanations() {
    return "    <Explanation type=\"correct\">\n      Well done: the __PUMP__pump__END__ __FAN__fan__END__ "
           "is\n"
           "      &lt;color=__ALT_TEXT_COLOR__&gt;safe&lt;/color&gt;.\n    </Explanation>\n"
           "    <Explanation type=\"incorrect\">\n      Look again.\n    </Explanation>\n";
}

// Picks the document's shape by kind; n only varies the file names. The last block has no test of
// its own, so a kind not matched above it comes out as an OrderSteps document. MakeModule leaves
// videos out before calling, as they have no document.
std::string StepDocument(const std::string& kind, int n) {
    if (kind == "PointAndClick") {
        std::string t =
            "<AnotherPointAndClick attempts=\"3\" hideAnswerOnComplete=\"true\">\n" + Common(n) +
            "  <InstructionList><Instructions>\n    Click the __MODULE_TYPE__ valve.\n  </Instructions>"
            "<Instructions>Then the gauge.</Instructions></InstructionList>\n  <HitAreas>\n";
        for (int m = 0; m < 2; ++m) {
            t += "  <ColorMap><Map>maps/m" + std::to_string(n) + "_" + std::to_string(m) + ".png</Map>\n";
            // The colour is decimal digits placed after 0x, so s = 3 is written 0x100003. The base
            // of 100000 keeps it at six digits and distinct for each structure.
            for (int s = 0; s < 5; ++s)
                t += "    <Structure imgOnSelect=\"\" name=\"S" + std::to_string(s) + "\"><Color>0x" +
                     std::to_string(100000 + s) + "</Color><HiddenImage>" + std::to_string(s % 6) +
                     "</HiddenImage><MultiClick>false</MultiClick><Explanation type=\"incorrect\">\n      "
                     "Part " +
                     std::to_string(s) + "\n    </Explanation></Structure>\n";
            t += Explanations() + "  </ColorMap>\n";
        }
        return t + "  </HitAreas>\n</AnotherPointAndClick>\n";
    }
    if (kind == "DragAndDrop") {
        std::string t = "<AnotherDragAndDrop attempts=\"3\" useHoverTint=\"true\">\n" + Common(n) +
                        "  <Instructions>\n    Drag the parts.\n  </Instructions>\n  <HitAreas>\n";
        // The image number wraps at 4, the count of hit images Common writes, so areas 4 and 5
        // name images 0 and 1 again.
        for (int h = 0; h < 6; ++h)
            t += "    <HitArea><CenterImage>true</CenterImage><XCoord>" + std::to_string(100 + h * 50) +
                 ".5</XCoord><YCoord>120</YCoord><Image>" + std::to_string(h % 4) + "</Image><Target>" +
                 std::to_string(h) +
                 "</Target><TargetX>300</TargetX><TargetY>200.25</TargetY>"
                 "<Explanation>Fits here.</Explanation></HitArea>\n";
        t += "    <ColorMap><Map>maps/d" + std::to_string(n) +
             ".png</Map><UsePlaceholderImages>false</UsePlaceholderImages>\n";
        // Adding 10 keeps the suffix at two digits, giving 0x000010 to 0x000015. CorrectHit runs
        // over 0 to 5, the same numbers the hit areas above carry as Target.
        for (int a = 0; a < 6; ++a)
            t += "      <Area><Color>0x0000" + std::to_string(10 + a) + "</Color><CorrectHit>" +
                 std::to_string(a) + "</CorrectHit><NumCorrect>1</NumCorrect></Area>\n";
        return t + "    </ColorMap>\n  </HitAreas>\n" + Explanations() + "</AnotherDragAndDrop>\n";
    }
    if (kind == "Slider")
        return "<ImageSlider attempts=\"3\">\n" + Common(n) +
               "  <Slider orientation=\"horizontal\" startX=\"120\" startY=\"400\" width=\"360\" "
               "height=\"40\" "
               "startSliderValue=\"0\" correctEndSliderValue=\"4\" correctAnswerRange=\"1\" "
               "generateUI=\"true\">"
               "<BackgroundImage>images/bg.png</BackgroundImage></Slider>\n"
               "  <Instructions>\n    Set the dial.\n  </Instructions>\n" +
               Explanations() + "</ImageSlider>\n";
    if (kind == "ImageSwap") {
        std::string t = "<ImageSwap attempts=\"4\">\n" + Common(n) + "  <HitAreas>\n";
        for (int h = 0; h < 3; ++h)
            t += "    <HitArea><XCoord>" + std::to_string(100 + h * 120) +
                 "</XCoord><YCoord>80</YCoord><Image>" + std::to_string(h + 1) + "</Image><HiddenImage>" +
                 std::to_string(h + 1) + "</HiddenImage></HitArea>\n";
        t += "    <ColorMap><Map>maps/w" + std::to_string(n) + ".png</Map>\n";
        // The suffix is a single digit, 0x00ff00 to 0x00ff02, so more than ten areas would make
        // the colour a digit too long.
        for (int a = 0; a < 3; ++a)
            t += "      <Area><Color>0x00ff0" + std::to_string(a) + "</Color><CorrectHit>" +
                 std::to_string(a) + "</CorrectHit></Area>\n";
        return t + "    </ColorMap>\n  </HitAreas>\n</ImageSwap>\n";
    }
    std::string t = "<OrderSteps attempts=\"5\">\n" + Common(n) +
                    "  <Instructions>Order them.</Instructions>\n  <Steps>\n";
    for (int s = 0; s < 6; ++s)
        t += "    <Step><Description>Step " + std::to_string(s) +
             " of the __MODULE_TYPE__</Description><Image>" + std::to_string(s % 4) + "</Image></Step>\n";
    return t + "  </Steps>\n</OrderSteps>\n";
}

// The generated input, held in memory so that no disk access enters the timings. Documents are
// keyed by bare file name, such as "s12.xml", while the lesson's nodes carry the folder too; bytes
// is the lesson's size plus that of the documents.
struct Module {
    std::string lesson;
    std::map<std::string, std::string> documents;
    size_t bytes = 0;
};

Module MakeModule() {
    Module m;
    m.lesson = "<?xml version=\"1.0\"?>\n<LessonSection moduleName=\"Bench\">\n  <Nodes>\n";
    for (int n = 0; n < NODES; ++n) {
        std::string kind = KINDS[n % 6];
        std::string path =
            kind == "Video" ? "videos/v" + std::to_string(n) : "steps/s" + std::to_string(n) + ".xml";
        // Node 7 is written as a Random placeholder, matched by the one RandomNodes group below,
        // so that finishing the lesson includes an expansion.
        m.lesson += "    <Node type=\"" + (n == 7 ? std::string("Random") : kind) +
                    "\" skin=\"default\" instructions=\"Step " + std::to_string(n) + "\" name=\"Done\">" +
                    path + "</Node>\n";
        if (kind != "Video")
            m.documents["s" + std::to_string(n) + ".xml"] = StepDocument(kind, n);
    }
    m.lesson +=
        "  </Nodes>\n  <RandomNodes><Node type=\"Video\">videos/r1</Node><Node "
        "type=\"Video\">videos/r2</Node>"
        "</RandomNodes>\n</LessonSection>\n";
    // Counted only once the lesson text is complete, because the loop and the closing block both
    // append to it.
    m.bytes = m.lesson.size();
    for (const auto& [name, text] : m.documents)
        m.bytes += text.size();
    return m;
}

// The schema type must be known at compile time, which is why the caller picks it with a chain of
// tests rather than a table of names. A failed read comes back as false without its error text,
// and the caller reports the document's name instead.
template <class T>
bool ReadOne(const std::string& text) {
    SchemaRead<T> read = SchemaReader::Read<T>(text, "Pump", "EU");
    benchmark::DoNotOptimize(read.Value);
    return read.Success;
}

void BM_ReadModuleContent(benchmark::State& state) {
    // Console output would be timed along with the reading. Nothing here turns it back on
    // afterwards.
    engine::Log::SetConsoleEnabled(false);
    // Built ahead of the loop, so generating the text isn't part of the measured time.
    Module m = MakeModule();
    for (auto _ : state) {
        SchemaRead<LessonSection> lesson = SchemaReader::Read<LessonSection>(m.lesson, "Pump", "EU");
        if (!lesson.Success) {
            state.SkipWithError(lesson.Error.c_str());
            return;
        }
        for (const Node& node : lesson.Value->Nodes) {
            // Reduces "steps/s12.xml" to "s12.xml", the key MakeModule used. With no slash, rfind
            // gives npos and adding 1 wraps to 0, which keeps the whole path. Video nodes find no
            // entry and are passed over.
            auto it = m.documents.find(node.path.substr(node.path.rfind('/') + 1));
            if (it == m.documents.end())
                continue;
            bool ok = false;
            if (node.type == "PointAndClick")
                ok = ReadOne<AnotherPointAndClick>(it->second);
            else if (node.type == "DragAndDrop")
                ok = ReadOne<AnotherDragAndDrop>(it->second);
            else if (node.type == "Slider")
                ok = ReadOne<ImageSlider>(it->second);
            else if (node.type == "ImageSwap")
                ok = ReadOne<ImageSwap>(it->second);
            else
                ok = ReadOne<OrderSteps>(it->second);
            if (!ok) {
                // Returning ends the run at the first bad document, before the throughput and
                // counters are set, so a partial pass reports no figures.
                state.SkipWithError(("step document does not read: " + it->first).c_str());
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
    // The extra one is the lesson itself, which makes 168 with 167 step documents.
    state.counters["documents"] = static_cast<double>(m.documents.size() + 1);
    state.counters["kB"] = static_cast<double>(m.bytes) / 1024.0;
}
BENCHMARK(BM_ReadModuleContent)->Unit(benchmark::kMillisecond);

void BM_ParseModuleType(benchmark::State& state) {
    Module m = MakeModule();
    // The map is sorted by name, so the first entry is "s0.xml", the PointAndClick document of
    // node 0. The reference stays valid because m outlives the loop and isn't changed.
    const std::string& text = m.documents.begin()->second;
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLUtils::ParseModuleType(text, "Pump", "EU"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseModuleType);

// Hostile content: texts a module's author (or an attacker) can write whose tokens once took time
// that grew with the square of their length.
std::string HostileText(int kind, int64_t size) {
    auto n = static_cast<size_t>(size);
    switch (kind) {
        case 0:  // an attribute of underscores
            return std::string(n, '_');
        case 1:  // opening tokens of the module's own type, none closed
        {
            std::string t;
            while (t.size() < n)
                t += "__PUMP__";
            return t;
        }
        default:  // block tokens whose word never closes
        {
            std::string t;
            // One block is 53 characters, so a size of 25,000 takes 472 blocks and gives 25,016.
            // The space breaks off the word before the next pair of underscores.
            while (t.size() < n)
                t += "__" + std::string(50, 'a') + " ";
            return t;
        }
    }
}

void BM_ParseModuleTypeHostile(benchmark::State& state) {
    std::string text = HostileText(static_cast<int>(state.range(0)), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLUtils::ParseModuleType(text, "Pump", "EU"));
    // Uses the text's real length rather than the requested size, which block rounding can exceed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // The labels repeat the case order of HostileText by hand, so the two have to change together.
    state.SetLabel(state.range(0) == 0   ? "underscores"
                   : state.range(0) == 1 ? "open type tokens"
                                         : "open word runs");
}
// Runs every kind at every size, nine rows in all. From 100,000 to 200,000 linear work doubles the
// time and leaves bytes per second level, while quadratic work takes about four times as long.
BENCHMARK(BM_ParseModuleTypeHostile)
    ->ArgsProduct({{0, 1, 2}, {25'000, 100'000, 200'000}})
    ->Unit(benchmark::kMillisecond);

// A lesson of N placeholders, each replaced by one node.
void BM_PlaceholderExpansion(benchmark::State& state) {
    auto n = static_cast<size_t>(state.range(0));
    std::string text = "<LessonSection><Nodes>";
    for (size_t i = 0; i < n; ++i)
        text += "<Node type=\"Random\"/>";
    text += "</Nodes>";
    // One group per placeholder, each with a single node, so the number of groups matches the
    // number of placeholders at either size.
    for (size_t i = 0; i < n; ++i)
        text += "<RandomNodes><Node type=\"Video\">v</Node></RandomNodes>";
    text += "</LessonSection>";
    engine::LogCapture quiet;
    for (auto _ : state) {
        // Binding and finishing are called directly, without SchemaReader, so no module type is
        // passed in. The lesson is made anew on each pass because finishing replaces its
        // placeholders; a reused one would have none left to expand. ReadDocument goes over the
        // same text again, and that is timed as well.
        auto lesson = XMLUtils::DeserializeText<LessonSection>(text);
        lesson->FinishParsing(XMLUtils::ReadDocument(text));
        benchmark::DoNotOptimize(lesson->Nodes.size());
    }
    state.counters["placeholders"] = static_cast<double>(n);
}
// The second size is four times the first, so linear expansion should take about four times as
// long and quadratic about sixteen.
BENCHMARK(BM_PlaceholderExpansion)->Arg(5'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to the program's main function, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
