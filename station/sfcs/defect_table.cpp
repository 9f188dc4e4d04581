#include "station/sfcs/defect_table.h"

namespace station {

// The codes skip RT06, RT07, RT10, RT23 and RT29 on purpose: the factory's
// table has no such rows.
const std::array<DefectEntry, kDefectRows> kDefectTable = {{
    {"NA", "NA"},
    {"RTXX", "Error No Define"},
    {"RT01", "透光率 NG"},
    {"RT02", "BT POWER 不良"},
    {"RT03", "Carrier_drift 不良"},
    {"RT04", "Modulation 不良"},
    {"RT05", "Sensitivity 不良"},
    {"RT08", "RF POWER NG"},
    {"RT09", "BDA 燒錄不良"},
    {"RT11", "配對不良"},
    {"RT12", "FW 版本錯誤"},
    {"RT13", "ST FW 錯誤"},
    {"RT14", "語系錯誤"},
    {"RT15", "IR Power 不良"},
    {"RT16", "IR 電流不良"},
    {"RT17", "MIC 電流不良"},
    {"RT18", "Idle1 電流不良"},
    {"RT19", "SLEEP 電流不良"},
    {"RT20", "Cut off 電流不良"},
    {"RT21", "不回連"},
    {"RT22", "BT BUTTON 不良"},
    {"RT24", "按鍵輕壓無電性"},
    {"RT25", "按鍵手感不良"},
    {"RT26", "NF"},
    {"RT27", "Key 電性不良"},
    {"RT28", "配對不良"},
    {"RT30", "MIC sensitivity 不良"},
    {"RT31", "MIC SNR 不良"},
    {"RT32", "MIC THD 測試不良"},
    {"RT33", "MIC normalize 不良"},
    {"MT01", "燒錄不良"},
}};

}  // namespace station
