PAD:ON

SIGSIK:
SIG circle           CIRCLE1;P;Q;R;S

