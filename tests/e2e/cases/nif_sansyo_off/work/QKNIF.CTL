PAD:ON
INYOU:NUM

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* [*N*] [*I*]
В±ВсВ…ВњВЌБB

ATO:
*H*ФN *w*

