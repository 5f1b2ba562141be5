#include "exchange/jumpvalues.h"

std::unique_ptr<CJump> MakeJump(const CJumpValues& values, int number)
{
    const COleDateTime* time = values.time ? &*values.time : nullptr;
    CDateTimeTz when(values.date, time);
    when.Set(when.GetValue(), values.offset);
    auto jump = std::make_unique<CJump>(number, when, COleDateTime::GetCurrentUtcTime());
    jump->Set(number, values.date, time, values.kind, values.exit, values.open, values.ffTime, values.vMax, values.vAvg,
              values.windDirection, values.windSpeed, values.rig, values.equipment, values.malfunction, values.place,
              values.aircraft, values.type, values.landing, values.size, values.points, values.team, values.note,
              values.signer, values.ink);
    if (values.kind == FallrateKind::Import) {
        // Set leaves an Import jump's measured values alone; these are the measured values.
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetExit(values.exit);
        fallrate.SetOpen(values.open);
        fallrate.SetFfTime(values.ffTime);
        fallrate.SetCpTime(values.cpTime);
        fallrate.SetVMax(values.vMax);
        fallrate.SetVAvg(values.vAvg);
    }
    return jump;
}
