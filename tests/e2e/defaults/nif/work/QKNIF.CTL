PAD:ON
INYOU:NUM
INYOU:> 
SANSYO:ON

MAE:
*Y*/*M*/*D*(*W*) *h*:*m*:*s* [*N*] [*I*]
В±ВсВ…ВњВЌБB

ATO:
*H*ФN *w*

