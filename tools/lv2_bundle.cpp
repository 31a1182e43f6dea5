// Writes the LV2 bundle's descriptions from the tables every format reads: each edition's
// Turtle file (its audio ports, a control port per parameter of the parameter table, the
// status ports, the editor), the manifest, and presets.ttl from the preset table. Presets
// leave out mix and output, so that hosts applying one keep them as they are.
//   lv2_bundle BUNDLE_DIR MINOR_VERSION MICRO_VERSION
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "c_number.h"
#include "lv2_ports.h"
#include "presets.h"

namespace {

// The fewest decimals (at least one) that read back as the same double, with a decimal
// point in any locale. A decimal, not an integer, so that lilv hands every value to hosts
// as a float, the type of a control port.
std::string number(double v) {
    char text[64];
    for (int decimals = 1; decimals <= 9; ++decimals) {
        tarnel::printC(text, sizeof text, "%.*f", decimals, v);
        if (tarnel::parseC(text) == v) break;
    }
    return text;
}

std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

const char PREFIXES[] = R"(@prefix doap:  <http://usefulinc.com/ns/doap#> .
@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .
@prefix foaf:  <http://xmlns.com/foaf/0.1/> .
@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix opts:  <http://lv2plug.in/ns/ext/options#> .
@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .
@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .
@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix time:  <http://lv2plug.in/ns/ext/time#> .
@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .
)";

// One port's description; `body` holds its lines after the index and symbol.
void port(std::ostream& out, const char* kinds, uint32_t index, const char* symbol, const std::string& body) {
    out << (index == 0 ? " [\n" : " , [\n") << "        a " << kinds << " ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << quoted(symbol) << " ;\n"
        << body << "\n    ]";
}

std::string range(const char* name, const std::string& def, const std::string& min, const std::string& max) {
    return "        lv2:name " + quoted(name) + " ;\n        lv2:default " + def + " ;\n        lv2:minimum " + min +
           " ;\n        lv2:maximum " + max;
}

// A parameter's control port, from its row of the table.
std::string paramPortBody(const ParamSpec& row) {
    const bool stepped = row.valueNames != nullptr;
    auto value = [stepped](double v) { return stepped ? std::to_string(long(v)) : number(v); };
    std::string body = range(row.label, value(row.def), value(row.min), value(row.max));
    if (row.lv2Unit) body += std::string(" ;\n        units:unit units:") + row.lv2Unit;
    if (stepped) {
        body +=
            " ;\n        lv2:portProperty lv2:integer , lv2:enumeration ;\n    "
            "    lv2:scalePoint";
        const char* const* labels = row.pointLabels ? row.pointLabels : row.valueNames;
        for (int i = 0; i < row.valueCount; ++i)
            body += std::string(i ? " ,\n                       " : " ") + "[ rdfs:label " + quoted(labels[i]) +
                    " ; rdf:value " + std::to_string(i) + " ]";
    }
    return body;
}

void writeEdition(const Lv2Edition& e, const std::string& minor, const std::string& micro, std::ostream& out) {
    const PortLayout& l = e.layout;
    out << "# " << e.name << ": generated from the parameter table by tools/lv2_bundle.\n"
        << PREFIXES << "\n<" << e.uri
        << ">\n    a lv2:Plugin , lv2:ReverbPlugin , doap:Project ;\n    "
           "doap:name "
        << quoted(e.name) << " ;\n    doap:license <http://opensource.org/licenses/GPL-3.0> ;\n"
        << "    doap:maintainer [\n        foaf:name \"Orbwell\" ;\n        "
           "foaf:homepage <https://orbwell.com>\n    ] ;\n"
        << "    rdfs:comment \"Plate reverb as a physical model of a tensioned "
           "steel plate, about 23 000 modes; mix, "
           "pre-delay and output added; zero latency.\" ;\n"
        << "    lv2:minorVersion " << minor << " ;\n    lv2:microVersion " << micro << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , opts:options , urid:map "
           ";\n"
        << "    opts:supportedOption bufsz:maxBlockLength ;\n    ui:ui <" << e.uiUri << "> ;\n    lv2:port";
    const char* audioIn = "lv2:InputPort , lv2:AudioPort";
    const char* audioOut = "lv2:OutputPort , lv2:AudioPort";
    const char* controlIn = "lv2:InputPort , lv2:ControlPort";
    const char* controlOut = "lv2:OutputPort , lv2:ControlPort";
    if (l.monoIn) {
        port(out, audioIn, l.index(PORT_IN_L), "in", "        lv2:name \"In\"");
    } else {
        port(out, audioIn, l.index(PORT_IN_L), "in_l", "        lv2:name \"In L\"");
        port(out, audioIn, l.index(PORT_IN_R), "in_r", "        lv2:name \"In R\"");
    }
    port(out, audioOut, l.index(PORT_OUT_L), "out_l", "        lv2:name \"Out L\"");
    port(out, audioOut, l.index(PORT_OUT_R), "out_r", "        lv2:name \"Out R\"");
    for (int id = 0; id < PARAM_COUNT; ++id)
        port(out, controlIn, l.index(paramPort(id)), PD[id].symbol, paramPortBody(PD[id]));
    // The figures the editor shows, for hosts' generic controls too.
    const std::string toggled = " ;\n        lv2:portProperty lv2:toggled";
    port(out, controlOut, l.index(PORT_PLATE_DECAY), "plate_decay",
         range("Decay heard at 500 Hz", "2.0", "0.0", "4.0") + " ;\n        units:unit units:s");
    port(out, controlOut, l.index(PORT_DAMPER), "damper_moving", range("Damper moving", "0", "0", "1") + toggled);
    port(out, controlOut, l.index(PORT_LOAD), "load",
         range("Processor load", "0.0", "0.0", "100.0") + " ;\n        units:unit units:pc");
    port(out, controlOut, l.index(PORT_IDLE), "idle", range("Parked on silence", "0", "0", "1") + toggled);
    port(out, controlOut, l.index(PORT_RATE), "sample_rate",
         range("Sample rate", "48000.0", "0.0", "1536000.0") + " ;\n        units:unit units:hz");
    port(out, controlIn, l.index(PORT_FREEWHEEL), "freewheel",
         "        lv2:name \"Offline render (set by the host)\" ;\n        "
         "lv2:designation lv2:freeWheeling ;\n"
         "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum "
         "1 ;\n"
         "        lv2:portProperty lv2:toggled , lv2:connectionOptional , "
         "pprop:notOnGUI");
    for (int id = PARAM_COUNT; id < l.paramCount(); ++id)
        port(out, controlIn, l.index(paramPort(id)), PD[id].symbol, paramPortBody(PD[id]));
    if (l.studio)  // the host's tempo, for the pre-delay in note values
        port(out, "lv2:InputPort , atom:AtomPort", l.index(PORT_TIME), "transport",
             "        lv2:name \"Transport\" ;\n        atom:bufferType atom:Sequence ;\n"
             "        atom:supports time:Position ;\n        lv2:designation lv2:control ;\n"
             "        lv2:portProperty lv2:connectionOptional");
    out << " .\n\n<" << e.uiUri
        << ">\n    a ui:X11UI ;\n    lv2:requiredFeature ui:parent , "
           "ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , opts:options , "
           "urid:map ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n    lv2:extensionData "
           "ui:idleInterface , ui:resize .\n";
}

void writeManifestEntries(std::ostream& manifest) {
    manifest << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: "
                "<http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n";
    for (const Lv2Edition& e : LV2_EDITIONS)
        manifest << "\n<" << e.uri
                 << ">\n    a lv2:Plugin ;\n    lv2:binary <tarnel9_dsp.so> ;\n    "
                    "rdfs:seeAlso <"
                 << e.file << "> .\n\n<" << e.uiUri << ">\n    a ui:X11UI ;\n    ui:binary <tarnel9_ui.so> ;\n"
                 << "    rdfs:seeAlso <" << e.file << "> .\n";
}

// One group of editions: the presets that apply to them, written into both files.
struct Group {
    std::vector<const Lv2Edition*> editions;
    int presetCount;
};

void writePresets(const Group& g, std::ostream& manifest, std::ostream& presets) {
    std::string appliesTo;
    for (const Lv2Edition* e : g.editions) appliesTo += (appliesTo.empty() ? "<" : " , <") + std::string(e->uri) + ">";
    const ParamSet& params = g.editions[0]->layout.params();
    for (int i = 0; i < g.presetCount; ++i) {
        const FactoryPreset& p = PRESETS[i];
        const std::string uri = std::string(g.editions[0]->uri) + "/presets#" + p.key;
        manifest << "\n<" << uri << ">\n    a pset:Preset ;\n    lv2:appliesTo " << appliesTo
                 << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
        presets << "\n<" << uri << ">\n    a pset:Preset ;\n    lv2:appliesTo " << appliesTo << " ;\n"
                << "    rdfs:label " << quoted(p.name) << " ;\n"
                << "    rdfs:comment " << quoted(p.description) << " ;\n    lv2:port";
        const char* sep = " [";
        for (int id = 0; id < params.count; ++id) {
            if (!PD[id].setByPresets) continue;
            presets << sep << "\n        lv2:symbol " << quoted(PD[id].symbol) << " ;\n        pset:value "
                    << number(presetValue(p, id)) << "\n    ]";
            sep = " , [";
        }
        presets << " .\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lv2_bundle BUNDLE_DIR MINOR_VERSION MICRO_VERSION\n");
        return 2;
    }
    const std::string bundle = argv[1];
    for (const Lv2Edition& e : LV2_EDITIONS) {
        std::ofstream out(bundle + "/" + e.file);
        writeEdition(e, argv[2], argv[3], out);
        if (!out) {
            std::fprintf(stderr, "lv2_bundle: cannot write %s/%s\n", bundle.c_str(), e.file);
            return 1;
        }
    }

    // The classic editions have the classic plate's presets; Studio's all of them, with the
    // plate's design.
    Group classic{{}, CLASSIC_PRESET_COUNT}, studio{{}, PRESET_COUNT};
    for (const Lv2Edition& e : LV2_EDITIONS) (e.layout.studio ? studio : classic).editions.push_back(&e);
    std::ostringstream manifest, presets;
    writeManifestEntries(manifest);
    manifest << "\n# The factory presets (presets.ttl holds their values).\n";
    presets << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
               "# Each preset sets the plate alone (decay, bass cut, pre-delay, "
               "and in Studio the plate's\n"
               "# design): mix and output stay as the user set them.\n";
    writePresets(classic, manifest, presets);
    writePresets(studio, manifest, presets);
    std::ofstream manifestFile(bundle + "/manifest.ttl"), presetsFile(bundle + "/presets.ttl");
    manifestFile << manifest.str();
    presetsFile << presets.str();
    if (!manifestFile || !presetsFile) {
        std::fprintf(stderr, "lv2_bundle: cannot write into %s\n", bundle.c_str());
        return 1;
    }
    return 0;
}
