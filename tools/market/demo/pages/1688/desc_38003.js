var desc='<div>电镀金色，客厅书房皆宜。<img src="{{MARKET}}/img/38003.png"></div>';
