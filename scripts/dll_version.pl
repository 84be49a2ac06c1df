#!/usr/bin/perl
# Prints the file version and the product version of a Windows DLL or EXE
# (PE32 or PE32+), as the fixed information block of its version resource
# holds them: "1.1.2.0 1.1.2.0". Reads the file as data, so it works on any
# machine, for either architecture.
# Usage: dll_version.pl FILE
# Exits 1 with a message when FILE is not a PE image or has no version
# resource.
use strict;
use warnings;

my $path = shift @ARGV // '';
@ARGV == 0 && $path ne '' or die "usage: dll_version.pl FILE\n";
open(my $in, '<:raw', $path) or die "dll_version: cannot open $path: $!\n";
my $image = do { local $/; <$in> };
close($in);

sub fail { die "dll_version: $path: $_[0]\n" }
# Little-endian fields at a file offset, checked against the file's end.
sub field {
  my ($format, $offset, $size) = @_;
  fail('truncated') if $offset < 0 || $offset + $size > length($image);
  return unpack($format, substr($image, $offset, $size));
}
sub u16 { field('v', $_[0], 2) }
sub u32 { field('V', $_[0], 4) }

fail('not a PE image') unless length($image) >= 64 && substr($image, 0, 2) eq 'MZ';
my $pe = u32(0x3c);
fail('not a PE image') unless field('a4', $pe, 4) eq "PE\0\0";
my $sections = u16($pe + 6);
my $optional = $pe + 24;
my $optional_size = u16($pe + 20);
my $magic = u16($optional);
# The data directories follow the fields whose width differs between the two.
my %directories = (0x10b => 96, 0x20b => 112);
fail(sprintf('unknown optional header magic 0x%x', $magic)) unless $directories{$magic};
my $directory_count = u32($optional + $directories{$magic} - 4);
fail('no resource directory') if $directory_count < 3;
my $resources_rva = u32($optional + $directories{$magic} + 2 * 8);
fail('no resources') if $resources_rva == 0;

# Addresses in the loaded image, mapped back to offsets in the file.
sub file_offset {
  my ($rva) = @_;
  my $table = $optional + $optional_size;
  for my $i (0 .. $sections - 1) {
    my $section = $table + 40 * $i;
    my ($virtual_size, $address, $raw_size, $raw) = field('V4', $section + 8, 16);
    my $extent = $virtual_size > $raw_size ? $virtual_size : $raw_size;
    return $rva - $address + $raw if $rva >= $address && $rva < $address + $extent;
  }
  fail(sprintf('address 0x%x lies in no section', $rva));
}
my $resources = file_offset($resources_rva);

# One level of the resource tree: the entry with the given number, or the
# first numbered entry when $id is undefined. Returns the entry's target,
# relative to the tree's start, and whether it is another directory.
sub resource_entry {
  my ($directory, $id) = @_;
  my ($named, $numbered) = field('v2', $resources + $directory + 12, 4);
  for my $i ($named .. $named + $numbered - 1) {
    my ($name, $target) = field('V2', $resources + $directory + 16 + 8 * $i, 8);
    next if $name & 0x80000000;  # a named entry
    next if defined $id && $name != $id;
    return ($target & 0x7fffffff, ($target & 0x80000000) != 0);
  }
  return;
}
# Type 16 (RT_VERSION), identifier 1, the first language.
my ($node, $is_directory) = (0, 1);
for my $id (16, 1, undef) {
  fail('not a resource directory') unless $is_directory;
  ($node, $is_directory) = resource_entry($node, $id) or fail('no version resource');
}
fail('version resource is a directory') if $is_directory;
my ($data_rva, $data_size) = field('V2', $resources + $node, 8);
my $version = file_offset($data_rva);

# VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO" in
# UTF-16 with its terminator, padding to 32 bits, then VS_FIXEDFILEINFO.
my $key = 'VS_VERSION_INFO';
my $fixed = $version + ((6 + 2 * (length($key) + 1) + 3) & ~3);
fail('version resource too short') if $data_size < $fixed - $version + 52;
fail('version resource without its key')
  unless field('a*', $version + 6, 2 * length($key)) eq join('', map { "$_\0" } split(//, $key));
fail('version resource without fixed information')
  unless u16($version + 2) >= 52 && u32($fixed) == 0xfeef04bd;
my ($file_ms, $file_ls, $product_ms, $product_ls) = field('V4', $fixed + 8, 16);
sub dotted { sprintf('%d.%d.%d.%d', $_[0] >> 16, $_[0] & 0xffff, $_[1] >> 16, $_[1] & 0xffff) }
print dotted($file_ms, $file_ls), ' ', dotted($product_ms, $product_ls), "\n";
