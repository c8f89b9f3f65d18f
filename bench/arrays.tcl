proc arrays {n} {
  set i 0
  while {$i < $n} {
    set a(key$i) [expr {$i * 3}]
    incr i
  }
  set sum 0
  set i 0
  while {$i < $n} {
    set sum [expr {$sum + $a(key$i)}]
    incr i
  }
  return "[array size a] $sum"
}
puts "arrays [arrays 500000]"
