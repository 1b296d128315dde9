// The intermediate code of the math library, generated from math_library.vorn
// with one item per line, leaving out the final "@i" that only opens the next,
// empty item:
//   vorn -c math_library.vorn | tr -d '\n' | sed 's/@r/@r\n/g' | sed '$d'
// A test checks that the two still agree.

#include "vorn/engine/math_library.h"

namespace vorn::engine {

const std::string_view math_library_text = R"(@iK20:s2:p@r
@iF1,4.5,6,7,8,9,10,11,12,13[l4:0<Z1:1s10:pl4:ns4:pN1:l2:s13:pK6:l13:+K.44:l4:*+s11:pl4:cS1+s2:pN2:l4:1>Z3:l8:1+s8:pl4:K2:/s4:pl2:1+s2:pJ2:N3:l11:s2:p1l4:+s12:pl4:s5:p1s6:pK2:s9:pN5:1B6:J4:N7:l9:i9:pJ5:N6:l5:l4:*s5:pl6:l9:*s6:pl5:l6:/s7:pl7:0=Z8:J4:N8:l12:l7:+s12:pJ7:N4:N9:l8:0>Z10:l12:l12:*s12:pl8:1-s8:pJ9:N10:l13:s2:pl10:Z11:1l12:/RN11:l12:1/R0R]@r
@iF2,4.7,8,9,10,11,12,13[l4:0{Z1:1K10:l2:^-RN1:l2:s13:pl13:K6:+s2:pK2:s8:p0s9:pN2:l4:K2:}Z3:l8:K2:*s8:pl4:cRs4:pJ2:N3:N4:l4:K.5:{Z5:l8:K2:*s8:pl4:cRs4:pJ4:N5:l4:1-l4:1+/s11:pl11:s12:pl11:l11:*s10:pK3:s9:pN7:1B8:J6:N9:l9:K2:+s9:pJ7:N8:l11:l10:*s11:pl11:l9:/s7:pl7:0=Z10:l8:l12:*s12:pl13:s2:pl12:1/RN10:l12:l7:+s12:pJ9:N6:0R]@r
@iF3,4.7,9,10,11,14,12,13[l2:s13:pK1.1:l13:*K2:+s2:p1C4,0:s12:pl4:0<Z1:1s10:pl4:ns4:pN1:0s2:pl4:l12:/K2:+K4:/s11:pl4:K4:l11:*l12:*-s4:pl11:K2:%Z2:l4:ns4:pN2:l13:K2:+s2:pl4:s7:pl4:s12:pl4:nl4:*s14:pK3:s9:pN4:1B5:J3:N6:l9:K2:+s9:pJ4:N5:l7:l14:l9:l9:1-*/*s7:pl7:0=Z7:l13:s2:pl10:Z8:l12:n1/RN8:l12:1/RN7:l12:l7:+s12:pJ6:N3:0R]@r
@iF5,4.12[l2:1+s2:pl4:1C4,0:K2:*+C3,0:s12:pl2:1-s2:pl12:1/R0R]@r
@iF4,4.5,7,8,9,10,11,14,12,13[1s10:pl4:0<Z1:1ns10:pl4:ns4:pN1:l4:1=Z2:l2:K25:{Z3:K.7853981633974483096156608:l10:/RN3:l2:K40:{Z4:K.7853981633974483096156608458198757210492:l10:/RN4:l2:K60:{Z5:K.785398163397448309615660845819875721049292349843776455243736:l10:/RN5:N2:l4:K.2:=Z6:l2:K25:{Z7:K.1973955598498807583700497:l10:/RN7:l2:K40:{Z8:K.1973955598498807583700497651947902934475:l10:/RN8:l2:K60:{Z9:K.197395559849880758370049765194790293447585103787852101517688:l10:/RN9:N6:l2:s13:pl4:K.2:>Z10:l13:K5:+s2:pK.2:C4,0:s5:pN10:l13:K3:+s2:pN11:l4:K.2:>Z12:l8:1+s8:pl4:K.2:-1l4:K.2:*+/s4:pJ11:N12:l4:s11:pl4:s12:pl4:nl4:*s14:pK3:s9:pN14:1B15:J13:N16:l9:K2:+s9:pJ14:N15:l11:l14:*s11:pl11:l9:/s7:pl7:0=Z17:l13:s2:pl8:l5:*l12:+l10:/RN17:l12:l7:+s12:pJ16:N13:0R]@r
@iF6,11,4.5,6,7,8,9,10,14,12,13[l2:s13:p0s2:pl11:1/s11:pl11:0<Z1:l11:ns11:pl11:K2:%1=Z2:1s10:pN2:N1:1s8:pK2:s9:pN4:l9:l11:{B5:J3:N6:l9:i9:pJ4:N5:l8:l9:*s8:pJ6:N3:K1.5:l13:*s2:pl4:l11:^K2:l11:^/l8:/s8:p1s7:p1s12:pl4:nl4:*K4:/s14:pK1.5:l13:*s2:p1s9:pN8:1B9:J7:N10:l9:i9:pJ8:N9:l7:l14:*l9:/l11:l9:+/s7:pl7:0=Z11:l13:s2:pl10:Z12:l8:nl12:*1/RN12:l8:l12:*1/RN11:l12:l7:+s12:pJ10:N7:0R]@r)";

}  // namespace vorn::engine
