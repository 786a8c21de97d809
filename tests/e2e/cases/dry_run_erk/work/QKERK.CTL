PAD:ERKMAC
INYOU:NUM
INYOU:>
TITLE:ON
SANSYO:ON

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* *N* *I*
В±ВсВ…ВњВЌБB

ATO:
*H*ФN *w*
ATO *N*

