#include "exam/PaperLoad.h"

#include "exam/unTestState.h"
#include "questionbank/rtdm.h"

void FillErotiseis(Tdm& dm)
{
    const int n = ErotiseisCount;
    for (int i = 1; i <= n; ++i) {
        TErotisi& slot = Erotiseis[i];
        if (!dm.findErotisi(slot.ErotisiAA))
            continue;
        slot.Erotisi = dm.sqlErotiseis.fieldAsString(QStringLiteral("EROTISI"));
        slot.Eikona = dm.sqlErotiseis.fieldAsString(QStringLiteral("EIKONA"));
        slot.Kefalaio = dm.sqlErotiseis.fieldAsInteger(QStringLiteral("KEFALAIO"));
        slot.ExamType = ExamType;

        // Reset before reading, so an answer the bank lacks never keeps an earlier text.
        slot.Sosto = 0;
        for (int k = 1; k <= 4; ++k)
            slot.Apantisi[static_cast<size_t>(k)].clear();
        slot.Epilogi = 0;
        slot.Confirmed = false;

        for (int k = 1; k <= 4; ++k) {
            if (!dm.findApantisi(slot.ErotisiAA, k))
                continue;
            slot.Apantisi[static_cast<size_t>(k)] =
                dm.sqlApantiseis.fieldAsString(QStringLiteral("APANTISI"));
            if (dm.sqlApantiseis.fieldAsInteger(QStringLiteral("SOSTO")) == -1)
                slot.Sosto = k;
        }
    }
    CurrentErotisi = 1;
}
