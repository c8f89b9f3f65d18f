proc text {n} {
  set total 0
  set i 0
  while {$i < $n} {
    set w [string toupper "word$i-item"]
    set w [string map {O 0 I 1} $w]
    set total [expr {$total + [string length $w]}]
    set total [expr {$total + [string length [string range $w 2 5]]}]
    incr i
  }
  return $total
}
puts "text [text 500000]"
